// A stock file with two bad rows imported on the inventory page: a quantity
// written as a word and a row without its SKU. The preview counts and names
// both as skipped before anything is stored, the import then skips exactly
// those two, and no item is stored with a 0 in place of the word. At 1280x800
// and at 420 px.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { clickWhenFree, commandData, go, signUpOwner, snap, textOf, windowWidth } from "./people.mjs";
import { button } from "./steps.mjs";

const owner = { firstName: "Tsitsi", lastName: "Stock", email: "tsitsi@stock.example", username: "tsitsi", password: "s3cret-pass", company: "Stock Import Co" };
const STEP = 20_000;
const GOOD = 20;

function stockFile(dir, prefix) {
  const lines = ["sku,name,quantity,location,reorderLevel,price"];
  for (let i = 1; i <= GOOD; i++) lines.push(`${prefix}-${i},Item ${i},${i * 2},Shelf ${i},5,${i}.25`);
  lines.splice(4, 0, `${prefix}-BAD,Charcoal bag,twelve,Yard,5,3.50`);
  lines.splice(9, 0, `,Nameless,4,Yard,1,1.00`);
  const file = join(dir, `${prefix}.csv`);
  writeFileSync(file, `${lines.join("\r\n")}\r\n`);
  return file;
}

async function chooseFile(app, file) {
  const input = await app.session.findElement(By.css('.MuiDialog-root input[type="file"]'));
  await app.session.executeScript("arguments[0].hidden = false", input);
  await input.sendKeys(file);
  await app.session.executeScript("arguments[0].hidden = true", input);
}

/** The Products tab, whose label carries the count of items to reorder once there are some. */
const productsTab = (app) => clickWhenFree(app, async () => {
  const tab = await app.session.wait(until.elementLocated(By.xpath("//button[@role='tab'][starts-with(normalize-space(.),'Products')]")), STEP);
  await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'center' })", tab);
  return tab;
});

const skipped = (app) => app.script(
  "return [...document.querySelectorAll('[data-testid=\"import-skipped\"] li')].map((li) => li.textContent.trim())");

describe("a stock import with a quantity that is not a number", () => {
  let app;
  let dir;
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), "vk-stock-"));
    app = await openApp();
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
  });
  after(async () => {
    await app?.close();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  for (const width of [1280, 420]) {
    it(`skips and names both bad rows in the preview and in the result at ${width} px`, async () => {
      const prefix = `W${width}`;
      const file = stockFile(dir, prefix);
      await windowWidth(app, width);
      await go(app, "/dashboard");
      await go(app, "/inventory");
      await productsTab(app);
      await button(app, "Import CSV");
      await app.waitForText("Import stock from CSV");
      await chooseFile(app, file);
      const reasons = [
        "Row 10: missing SKU",
        `Skipped row ${prefix}-BAD: quantity "twelve" is not a whole number of 0 or more`,
      ];
      await app.session.wait(async () => (await textOf(app, '[data-testid="import-check"]'))?.startsWith("On import:"), STEP, "the import's own preview");
      assert.match(await textOf(app, '[data-testid="import-check"]'), new RegExp(`^On import: ${GOOD} created, 0 updated, 2 skipped\\.`));
      assert.deepEqual(await skipped(app), reasons);
      // The preview stored nothing.
      assert.equal((await commandData(app, "inventory_get_all_items_cmd", {})).filter((i) => i.sku.startsWith(prefix)).length, 0);
      await app.script("document.querySelector('[data-testid=\"import-check\"]').scrollIntoView({ block: 'center' })");
      await snap(app, `stock-import-preview-${width}`);

      await button(app, `Import ${GOOD + 1} items`);
      await app.session.wait(async () => (await textOf(app, '[data-testid="import-result"]')) !== null, STEP, "the import's result");
      assert.match(await textOf(app, '[data-testid="import-result"]'), new RegExp(`^Imported: ${GOOD} created, 0 updated, 2 skipped\\.`));
      assert.deepEqual(await skipped(app), reasons);
      await app.script("document.querySelector('[data-testid=\"import-result\"]').scrollIntoView({ block: 'center' })");
      await snap(app, `stock-import-done-${width}`);
      await button(app, "Close");

      const items = (await commandData(app, "inventory_get_all_items_cmd", {})).filter((i) => i.sku.startsWith(prefix));
      assert.equal(items.length, GOOD);
      assert.equal(items.some((i) => i.sku === `${prefix}-BAD`), false);
      // Figures read as numbers where the file wrote them as numbers.
      const third = items.find((i) => i.sku === `${prefix}-3`);
      assert.deepEqual([third.quantity, third.reorderLevel, third.price], [6, 5, 3.25]);
      await app.waitForText(`Showing ${items.length + (width === 420 ? GOOD : 0)} of`);
    });
  }
});
