// The till with a large catalogue: 5,000 priced items, then the time from
// opening the point-of-sale page to the first product grid, and the time of
// one search keystroke until the grid shows the filtered products. Prints
// figures only.
//
//   node bench/pos.mjs [items] [keystrokes]      (VARKONA_BIN selects the binary)
import { openApp } from "../lib/harness.mjs";
import { signUpOwner } from "../pages/people.mjs";

const items = Number(process.argv[2] ?? 5000);
const keystrokes = Number(process.argv[3] ?? 5);

const stats = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return `median ${s[Math.floor(s.length / 2)].toFixed(1)} ms (min ${s[0].toFixed(1)}, max ${s.at(-1).toFixed(1)})`;
};

const app = await openApp();
try {
  await app.waitForFrontEnd();
  await app.session.manage().window().setRect({ width: 1280, height: 800 });
  await signUpOwner(app, { firstName: "Bench", lastName: "Till", email: "bench@till.example", username: "bench", password: "s3cret-pass", company: "Bench Till" });
  const rows = Array.from({ length: items }, (_, i) => ({
    sku: `SKU-${i}`,
    name: `Product ${i} ${["tea", "bread", "milk", "rice", "soap"][i % 5]}`,
    quantity: 50,
    price: 1 + (i % 97),
    location: `Aisle ${i % 12}`,
  }));
  const seeded = await app.invoke("inventory_bulk_upsert_items_cmd", { rows, options: { updateExisting: false } });
  if (!seeded.ok || !seeded.value.success) throw new Error(`seeding failed: ${JSON.stringify(seeded).slice(0, 300)}`);

  const opens = [];
  for (let run = 0; run < 3; run++) {
    const ms = await app.script(`
      const start = performance.now();
      window.history.pushState({}, "", run % 2 ? "/inventory" : "/dashboard");
      window.dispatchEvent(new PopStateEvent("popstate"));
      await new Promise((r) => setTimeout(r, 300));
      const t0 = performance.now();
      window.history.pushState({}, "", "/pos");
      window.dispatchEvent(new PopStateEvent("popstate"));
      while (!document.querySelector('[data-testid="pos-product"]')) await new Promise((r) => requestAnimationFrame(r));
      return performance.now() - t0;`.replace("run % 2", String(run % 2)));
    opens.push(ms);
  }
  const tiles = await app.script(`return document.querySelectorAll('[data-testid="pos-product"]').length`);

  const keys = [];
  for (let k = 0; k < keystrokes; k++) {
    const ms = await app.script(`
      const input = document.querySelector('input[placeholder="Search products..."]');
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
      setter.call(input, "");
      input.dispatchEvent(new Event("input", { bubbles: true }));
      await new Promise((r) => setTimeout(r, 200));
      const word = arguments[0];
      const t0 = performance.now();
      setter.call(input, word);
      input.dispatchEvent(new Event("input", { bubbles: true }));
      const wanted = (el) => el.getAttribute("aria-label").toLowerCase().includes(word);
      while (true) {
        const shown = [...document.querySelectorAll('[data-testid="pos-product"]')];
        if (shown.length && shown.every(wanted)) break;
        await new Promise((r) => requestAnimationFrame(r));
      }
      await new Promise((r) => requestAnimationFrame(r));
      return performance.now() - t0;`, ["m", "s", "r", "b", "t"][k % 5]);
    keys.push(ms);
  }
  console.log(`catalogue: ${items} items; tiles in the DOM at once: ${tiles}`);
  console.log(`open point of sale to first product grid: ${stats(opens)}`);
  console.log(`one search keystroke to filtered grid: ${stats(keys)}`);
} finally {
  await app.close();
}
