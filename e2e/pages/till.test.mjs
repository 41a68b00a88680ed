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
