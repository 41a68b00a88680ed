// The till at both widths: every product name reads whole, the empty cart's
// words stand clear of the rule above "Subtotal", the search has the focus
// when the till opens and "Amount received" when the payment dialog opens
// (the cashier types the amount and presses Enter), and a catalogue larger
// than a page is paged and searched by the back end.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By, Key } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { byTestId, clickButton, commandData, go, signUpOwner, snap, windowWidth } from "./people.mjs";

const owner = { firstName: "Rudo", lastName: "Till", email: "rudo@till.example", username: "rudo", password: "s3cret-pass", company: "Rudo Stores" };
const NAMES = ["Coke 500ml", "Cooking oil 2L", "Toilet paper 4-pack", "Mazoe orange crush 2L concentrate"];
const EXTRA = 120; // beyond one page of tiles

/** Names whose text does not fit the box it is drawn in (cut, or running out of its tile). */
const cutNames = (app) => app.script(`
  return [...document.querySelectorAll('[data-testid=pos-product]')].flatMap((tile) => {
    const name = tile.querySelector('[data-testid=pos-product-name]');
    const box = name.getBoundingClientRect(), t = tile.getBoundingClientRect();
    const cut = name.scrollWidth > name.clientWidth + 1 || name.scrollHeight > name.clientHeight + 1
      || box.right > t.right + 1 || box.bottom > t.bottom + 1 || getComputedStyle(name).textOverflow === 'ellipsis';
    return cut ? [name.textContent] : [];
  });`);

/** How far the empty cart's last line runs under the rule above "Subtotal" (0 or less: clear of it). */
const emptyCartOverlap = (app) => app.script(`
  const words = [...document.querySelectorAll('[data-testid=cart-lines] p')].at(-1);
  const rule = document.querySelector('[data-testid=cart-lines]').nextElementSibling;
  if (!words || !rule) return 'no empty cart';
  return words.getBoundingClientRect().bottom - rule.getBoundingClientRect().top;`);

/**
 * What the checkout keeps from the cashier: its "Clear" and "Process Payment" outside the window or
 * scrolled out of the panel's visible box, and the product grid or its pager running under the panel.
 */
const outOfReach = (app, also = []) => app.script(`
  const found = [];
  const panel = document.querySelector('[data-testid=pos-checkout]');
  if (!panel) return ['no checkout panel'];
  // The dock's toggle stands over its top edge.
  const r0 = panel.getBoundingClientRect();
  const edge = Math.min(r0.top, ...[...panel.querySelectorAll('[data-dock-edge]')].map((e) => e.getBoundingClientRect().top));
  const p = { left: r0.left, right: r0.right, top: edge, bottom: r0.bottom };
  const visibleBox = (el) => {
    let box = { top: 0, bottom: innerHeight, left: 0, right: innerWidth };
    for (let up = el.parentElement; up; up = up.parentElement) {
      const s = getComputedStyle(up);
      if (!/(auto|scroll|hidden|clip)/.test(s.overflowY + s.overflowX)) continue;
      const f = up.getBoundingClientRect();
      box = { top: Math.max(box.top, f.top), bottom: Math.min(box.bottom, f.bottom), left: Math.max(box.left, f.left), right: Math.min(box.right, f.right) };
    }
    return box;
  };
  const controls = [...arguments[0].map((css) => [css, document.querySelector(css)])];
  for (const label of ['Clear', 'Process Payment']) controls.push([label, [...panel.querySelectorAll('button')].find((x) => x.textContent.trim() === label)]);
  for (const [label, b] of controls) {
    if (!b) { found.push('no ' + label); continue; }
    const r = b.getBoundingClientRect(), box = visibleBox(b);
    const covered = !panel.contains(b) && r.bottom > p.top + 1 && r.right > p.left + 1 && r.left < p.right - 1;
    if (covered || r.top < box.top - 1 || r.bottom > box.bottom + 1 || r.left < box.left - 1 || r.right > box.right + 1) found.push(label + ' out of view (' + Math.round(r.top) + '..' + Math.round(r.bottom) + ' outside ' + Math.round(box.top) + '..' + Math.round(box.bottom) + ')');
  }
  for (const id of ['pos-grid', 'pos-pager']) {
    const el = document.querySelector('[data-testid=' + id + ']');
    if (!el) continue;
    // The part of it drawn: inside the boxes that clip it (an area that scrolls it, the window).
    const b = el.getBoundingClientRect(), clip = visibleBox(el);
    const r = { top: Math.max(b.top, clip.top), bottom: Math.min(b.bottom, clip.bottom), left: Math.max(b.left, clip.left), right: Math.min(b.right, clip.right) };
    if (r.bottom <= r.top || r.right <= r.left) continue;
    const under = r.right > p.left + 1 && r.left < p.right - 1 && r.bottom > p.top + 1 && r.top < p.bottom - 1;
    if (under) found.push(id + ' runs ' + Math.round(r.bottom - p.top) + ' px under the checkout');
  }
  return found;`, also);

const focused = (app) => app.script(`const a = document.activeElement; return a ? (a.getAttribute('placeholder') || a.dataset.testid || a.tagName) : null;`);

describe("the till at both widths", () => {
  let app;
  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
    const rows = [
      ...NAMES.map((name, i) => ({ sku: `T-${i}`, name, quantity: 20, price: 1.5 + i, location: "Front" })),
      ...Array.from({ length: EXTRA }, (_, i) => ({ sku: `S-${i}`, name: `Shelf item ${String(i).padStart(3, "0")}`, quantity: 5, price: 2 + (i % 9), location: "Shelf" })),
    ];
    await commandData(app, "inventory_bulk_upsert_items_cmd", { rows, options: { updateExisting: false } });
  });
  after(() => app?.close());

  for (const width of [1280, 420]) {
    it(`reads every name whole and keeps the empty cart clear at ${width} px`, async () => {
      await windowWidth(app, width);
      await go(app, "/dashboard");
      await go(app, "/pos");
      await byTestId(app, "pos-product");
      assert.equal(await focused(app), "Search products...", "the search has the focus when the till opens");
      const search = await app.session.findElement(By.css('input[placeholder="Search products..."]'));
      await search.sendKeys("o");
      await app.session.wait(async () => (await app.script("return document.querySelectorAll('[data-testid=pos-product]').length")) === NAMES.length, 20_000, "the four named products");
      assert.deepEqual(await cutNames(app), []);
      assert.ok((await emptyCartOverlap(app)) <= 0, `the empty cart's words run ${await emptyCartOverlap(app)} px under the rule`);
      await snap(app, `till-names-${width}`);
      await search.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
      await search.sendKeys("Mazoe");
      await app.session.wait(async () => (await cutNames(app)).length === 0 && (await app.script("return document.querySelectorAll('[data-testid=pos-product]').length")) === 1, 20_000, "the long name alone");
      await snap(app, `till-long-name-${width}`);
      await search.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
    });
  }

  for (const width of [1280, 420]) {
    it(`keeps the checkout's buttons in view and the grid clear of the checkout at ${width} px`, async () => {
      await windowWidth(app, width);
      await go(app, "/dashboard");
      await go(app, "/pos");
      await byTestId(app, "pos-product");
      await app.waitForText("No items in order");
      assert.deepEqual(await outOfReach(app), [], "with an empty cart");
      await snap(app, `till-reach-empty-${width}`);
      // The last tile of the page scrolls into view above the checkout and takes a click.
      // Scrolled to the end until the rows drawn there (measured as they come) no longer move it.
      const toEnd = "const g = document.querySelector('[data-testid=pos-grid]'); let moved = false; for (const el of [g, g.closest('[data-testid=pos-products]')]) { const before = el.scrollTop; el.scrollTop = el.scrollHeight; moved ||= el.scrollTop !== before; } return moved;";
      for (let i = 0; i < 10 && (await app.script(toEnd)); i++) await app.session.sleep(150);
      const last = await app.session.wait(async () => {
        const tiles = await app.session.findElements(By.css('[data-testid="pos-product"]'));
        return tiles.at(-1) ?? null;
      }, 20_000, "the last tile");
      const name = await last.getAttribute("data-name");
      await app.session.sleep(300);
      assert.deepEqual(await outOfReach(app, ['button[aria-label="Go to next page"]']), [], "scrolled to the end of the page");
      await snap(app, `till-reach-scrolled-${width}`);
      await last.click();
      await app.session.wait(async () => (await app.script("return document.querySelectorAll('[data-testid=cart-line]').length")) === 1, 10_000, `${name} in the cart`);
      assert.deepEqual(await outOfReach(app), [], "with a line in the cart");
      await snap(app, `till-reach-line-${width}`);
      await clickButton(app, "Clear");
      await app.waitForText("No items in order");
    });
  }

  it("pages the catalogue and finds an item past the first page", async () => {
    await windowWidth(app, 1280);
    await go(app, "/dashboard");
    await go(app, "/pos");
    await app.waitForText(`${NAMES.length + EXTRA} items`);
    await byTestId(app, "pos-pager");
    const tiles = await app.script("return document.querySelectorAll('[data-testid=pos-product]').length");
    assert.ok(tiles > 0 && tiles <= 50, `${tiles} tiles drawn`);
    const search = await app.session.findElement(By.css('input[placeholder="Search products..."]'));
    await search.sendKeys("Shelf item 119");
    await app.session.wait(async () => (await app.script("return [...document.querySelectorAll('[data-testid=pos-product]')].map((t) => t.dataset.name).join()")) === "Shelf item 119", 20_000, "the last item found");
    await app.waitForText("1 item");
    await search.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
  });

  for (const width of [1280, 420]) {
    it(`takes a cash amount typed into the focused field and Enter at ${width} px`, async () => {
      await windowWidth(app, width);
      await go(app, "/dashboard");
      await go(app, "/pos");
      const tile = await app.session.wait(async () => {
        const found = await app.session.findElements(By.css('[data-testid="pos-product"][data-name="Coke 500ml"]'));
        return found[0] ?? null;
      }, 20_000, "the Coke tile");
      await tile.click();
      await clickButton(app, "Process Payment");
      await app.waitForText("Total to pay");
      await app.session.wait(async () => (await focused(app)) === "cash-received", 10_000, "Amount received has the focus");
      await snap(app, `till-pay-${width}`);
      await app.session.switchTo().activeElement().then((el) => el.sendKeys("20", Key.ENTER));
      await byTestId(app, "receipt-view");
      await snap(app, `till-receipt-${width}`);
      await clickButton(app, "Close");
    });
  }
});
