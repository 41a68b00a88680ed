// Money out of the register's drawer told apart: a refund given back and
// charcoal bought from the drawer read as refunds and as money spent on the
// cashier page and in the finance reports; and the stock item form refuses a
// quantity that is not a whole number, saving nothing.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";
import { byTestId, choose, clickText, commandData, go, narrow, press, signUpOwner, snap, textOf, type } from "./people.mjs";
import { button, dialogsClosed, financeTab } from "./steps.mjs";

const owner = { firstName: "Rudo", lastName: "Grill", email: "rudo@grill.example", username: "rudo", password: "drawer-money-1", company: "Rudo Grill" };

/** The texts of an element's leaves, joined by blanks. */
const leafText = (app, css) => app.script(
  `const root = document.querySelector(arguments[0]); if (!root) return "";
   return Array.from(root.querySelectorAll("*")).filter((e) => e.children.length === 0 && e.textContent.trim() !== "")
     .map((e) => e.textContent.trim()).join(" ")`, css);

describe("money out of the drawer and the stock item form", () => {
  let app;
  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
  });
  after(() => app?.close());

  it("tells the refunds from the money spent on the cashier page and in the reports", async () => {
    await go(app, "/cashier");
    await byTestId(app, "cashier-page");
    for (const [kind, amount] of [["sale", "60.00"], ["refund", "5.00"], ["withdrawal", "18.25"]]) {
      await press(app, "cashier-new");
      await byTestId(app, "cashier-dialog");
      await press(app, `cashier-kind-${kind}`);
      await type(app, "cashier-amount", amount);
      await press(app, "cashier-save");
      await app.waitForText("Payment recorded successfully");
      await byTestId(app, "cashier-receipt");
      await button(app, "Close");
      await dialogsClosed(app);
    }
    await app.waitForText("Refunds $5.00 · Spent $18.25");
    assert.equal(await textOf(app, '[data-testid="cashier-out-value"]'), "$23.25");
    await snap(app, "drawer-cashier");
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    await app.session.sleep(400);
    await app.script("document.querySelector('[data-testid=cashier-out-value]').scrollIntoView({ block: 'center' })");
    await snap(app, "drawer-cashier-narrow");
    await app.session.manage().window().setRect({ width: 1280, height: 800 });

    await go(app, "/finance");
    await financeTab(app, "reports");
    await byTestId(app, "finance-reports");
    await choose(app, "Report Type", "Cashier transactions");
    await byTestId(app, "report-cashier");
    await app.waitForText("Spent from the drawer $18.25");
    const cards = await leafText(app, '[data-testid="report-cashier"]');
    assert.match(cards, /Refunds \$5\.00 Spent from the drawer \$18\.25/, cards);
    await snap(app, "drawer-reports");
    await narrow(app, "drawer-reports-narrow", '[data-testid="report-cashier"]');
  });

  it("refuses a quantity that is not a whole number and saves nothing", async () => {
    await go(app, "/inventory");
    await app.waitForText("Products sync to POS automatically.");
    await clickText(app, "Products", "button");
    await app.waitForText("No inventory items yet");
    await button(app, "Add item");
    await type(app, "item-name", "Charcoal");
    await type(app, "item-price", "4.50");
    for (const bad of ["twelve", "-3", "2.5"]) {
      await type(app, "item-quantity", bad);
      await button(app, "Add Item");
      await app.waitForText("Enter a whole number of 0 or more");
    }
    assert.deepEqual(await commandData(app, "inventory_get_all_items_cmd", {}), []);
    await snap(app, "drawer-item-refused");
    await narrow(app, "drawer-item-refused-narrow", '[data-testid="item-quantity"]');
  });
});
