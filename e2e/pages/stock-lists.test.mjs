// The stock items and suppliers longer than a page, at both widths: the
// Products and Suppliers tabs draw one page of cards, count every record and
// find one far down the list; a movement is recorded for an item the item
// picker finds by a search, far beyond the few it offers at first; the
// Analytics tab counts every item.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { seedCopies } from "../bench/seed.mjs";
import { byTestId, clickText, clickWhenFree, commandData, go, signUpOwner, snap, windowWidth } from "./people.mjs";

const owner = { firstName: "Stock", lastName: "Lists", email: "stock@lists.example", username: "stock", password: "s3cret-pass", company: "Stock Lists" };
const MANY = 130;
const count = (app, css) => app.script("return document.querySelectorAll(arguments[0]).length", css);

describe("stock items longer than a page", () => {
  let app;
  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
    const me = await commandData(app, "auth_get_current_user", {});
    const orgId = me.sessionUser.publicMetadata.companyId;
    await commandData(app, "inventory_create_item_cmd", { data: { orgId, name: "Roofing sheet", sku: "ROOF", quantity: 40, price: 18.5, location: "Bay 4" } });
    await seedCopies(app, "inventory_items", MANY, ["name", "sku"]);
    await commandData(app, "inventory_create_supplier_cmd", { data: { name: "Harare Steel", contactEmail: "orders@harare-steel.example", city: "Harare", status: "active" } });
    await seedCopies(app, "suppliers", MANY, ["name", "contactEmail"], { status: ["active", "active", "inactive"] });
  });
  after(() => app?.close());

  for (const width of [1280, 420]) {
    it(`pages the stock items and finds one far down the list at ${width} px`, async () => {
      await windowWidth(app, width);
      await go(app, "/dashboard");
      await go(app, "/inventory");
      await clickText(app, "Products", "button");
      await app.waitForText(`Showing ${MANY} of ${MANY} items`);
      assert.equal(await count(app, '[data-testid="inventory-item"]'), 24);
      await byTestId(app, "products-pager");
      const search = await app.session.findElement(By.css('input[placeholder="Search by name, SKU, or location..."]'));
      await search.sendKeys(`Roofing sheet ${MANY - 1}`);
      await app.waitForText(`Showing 1 of ${MANY} items`);
      assert.equal(await count(app, '[data-testid="inventory-item"]'), 1);
      assert.match(await app.text("[data-testid=\"figure-Stock value\"]"), /\$4,004,562/);
      await snap(app, `stock-items-${width}`);
    });
  }

  for (const width of [1280, 420]) {
    it(`counts every item in the analytics, worked out on the back end, at ${width} px`, async () => {
      await windowWidth(app, width);
      await go(app, "/dashboard");
      await go(app, "/inventory");
      // At 420 px the row of tabs scrolls: the tab brought into view first, as a person swipes the row.
      await clickWhenFree(app, async () => {
        const tab = await app.session.wait(until.elementLocated(By.xpath("//button[@role='tab'][normalize-space(.)='Analytics']")), 20_000, "the Analytics tab");
        await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'center' })", tab);
        return tab;
      });
      await app.waitForText("Total Items");
      const body = await app.script("return document.body.innerText");
      assert.match(body, new RegExp(`Total Items\\s+${MANY}\\b`));
      assert.match(body, /Total Stock Value\s+\$4,004,562/);
      await snap(app, `stock-analytics-${width}`);
    });
  }

  for (const width of [1280, 420]) {
    it(`pages the suppliers and records a movement for an item the picker searches at ${width} px`, async () => {
      await windowWidth(app, width);
      await go(app, "/dashboard");
      await go(app, "/inventory");
      await clickText(app, "Suppliers", "button");
      await app.waitForText(`Showing ${MANY} of ${MANY} suppliers`);
      assert.equal(await count(app, '[data-testid="supplier-card"]'), 24);
      // Every third copy is inactive (the status cycles over the copies numbered 1 on).
      await app.waitForText(`${Array.from({ length: MANY - 1 }, (_, k) => k + 1).filter((i) => i % 3 === 2).length} inactive`);
      await byTestId(app, "suppliers-pager");
      const search = await app.session.findElement(By.css('input[placeholder^="Search suppliers by name"]'));
      await search.sendKeys(`Harare Steel ${MANY - 1}`);
      await app.waitForText(`Showing 1 of ${MANY} suppliers`);
      assert.equal(await count(app, '[data-testid="supplier-card"]'), 1);
      await snap(app, `stock-suppliers-${width}`);

      await clickText(app, "Movements", "button");
      await clickText(app, "Record movement", "button");
      const picker = await app.session.findElement(By.css('[data-testid="movement-item"] input'));
      await picker.click();
      await app.waitForText(`${MANY - 20} more — type more to narrow the list`);
      await picker.sendKeys(`Roofing sheet ${MANY - 1}`);
      const wanted = `Roofing sheet ${MANY - 1} (ROOF ${MANY - 1}) - Qty: `;
      const chosen = await app.session.wait(
        () => app.script("const o = [...document.querySelectorAll('li[role=option]')].find((x) => x.textContent.startsWith(arguments[0])); return o ? o.textContent : null;", wanted),
        20_000,
        "the searched item among the choices",
      );
      const held = Number(chosen.slice(wanted.length));
      await clickText(app, chosen, "li");
      const qty = await app.session.findElement(By.css('[role="dialog"] input[type="number"]'));
      await qty.sendKeys("3");
      await app.waitForText(`Current quantity: ${held} → ${held + 3}`);
      await snap(app, `stock-movement-picked-${width}`);
      await clickText(app, "Record Movement", "button");
      await app.waitForText("Stock movement recorded successfully!");
      const items = await commandData(app, "inventory_get_items_page_cmd", { search: `Roofing sheet ${MANY - 1}`, filter: "all", sort: "name", paging: { page: 0, pageSize: 5 } });
      assert.equal(items.rows[0].quantity, held + 3);
    });
  }
});
