// The stock items longer than a page, at both widths: the Products tab draws
// one page of item cards, counts every item and finds one far down the list.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { seedCopies } from "../bench/seed.mjs";
import { byTestId, clickText, commandData, go, signUpOwner, snap, windowWidth } from "./people.mjs";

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
});
