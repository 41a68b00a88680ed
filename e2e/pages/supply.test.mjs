// Procurement and currency pages: an owner raises and edits a purchase
// order, adds and edits a currency, and exports both lists as CSV files
// whose fields are all quoted and never start a formula.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { go, signUpOwner, type } from "./people.mjs";

const owner = { firstName: "Rudo", lastName: "Buyer", email: "rudo@depot.example", username: "rudo", password: "s3cret-pass", company: "Depot" };
const STEP = 20_000;

async function button(app, label) {
  await app.session.wait(async () => {
    for (const el of await app.session.findElements(By.xpath(`//button[normalize-space(.)="${label}"]`))) {
      if (!(await el.isDisplayed()) || !(await el.isEnabled())) continue;
      try {
        await el.click();
        return true;
      } catch (err) {
        if (err.name === "ElementClickInterceptedError") return false;
        throw err;
      }
    }
    return false;
  }, STEP, `button ${label}`);
}

async function csvNamed(app, prefix) {
  const [name] = await app.waitForDownload((n) => n.startsWith(prefix) && n.endsWith(".csv"));
  return readFileSync(join(app.dirs.downloads, name), "utf8");
}

describe("procurement and currency pages", () => {
  let app;
  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
  });
  after(() => app?.close());

  it("creates, edits and exports a purchase order", async () => {
    await go(app, "/procurement");
    await app.waitForText("Purchase orders, supplier spend, and approvals");
    await app.waitForText("No purchase orders yet.");
    await button(app, "New PO");
    await type(app, "po-vendor", "=Acme, Ltd");
    await type(app, "po-line-0-description", "Paper");
    await type(app, "po-line-0-qty", "3");
    await type(app, "po-line-0-price", "2.5");
    assert.equal(await app.text('[data-testid="po-form-total"]'), "Total: $7.50");
    await button(app, "Create PO");
    await app.waitForText("Purchase order created");
    await button(app, "Orders (1)");
    await app.waitForText("=Acme, Ltd");
    await button(app, "Edit");
    await type(app, "po-line-0-qty", "4");
    await button(app, "Save changes");
    await app.waitForText("Purchase order updated");
    await app.waitForText("$10.00");
    await app.screenshot("supply-procurement-orders");
    await button(app, "Export CSV");
    const csv = (await csvNamed(app, "purchase-orders-")).split("\n");
    assert.equal(csv[0], '"PO","Vendor","Status","Total","Date"');
    assert.match(csv[1], /^"[^"]+","'=Acme, Ltd","draft",10\.00,"\d{4}-\d{2}-\d{2}"$/);
  });

  it("adds, edits and exports a currency", async () => {
    await go(app, "/currency");
    await app.waitForText("Manage exchange rates, convert amounts");
    await button(app, "Add currency");
    await type(app, "currency-code", "kes");
    await type(app, "currency-symbol", "KSh");
    await type(app, "currency-rate", "130");
    await button(app, "Save");
    await app.waitForText("Currency added");
    await button(app, "Currencies (5)");
    await app.waitForText("KES");
    const rows = await app.session.findElements(By.css('[data-testid="currency-row"]'));
    let kes;
    for (const r of rows) if ((await r.getText()).startsWith("KES")) kes = r;
    await kes.findElement(By.xpath('.//button[normalize-space(.)="Edit"]')).click();
    await type(app, "currency-rate", "129.5");
    await button(app, "Save");
    await app.waitForText("Currency updated");
    await app.waitForText("129.5");
    await app.screenshot("supply-currency-list");
    await button(app, "Export CSV");
    const csv = (await csvNamed(app, "exchange-rates-")).split("\n");
    assert.equal(csv[0], '"Code","Symbol","Decimals","Rate per 1 USD"');
    assert.ok(csv.includes('"KES","KSh",2,129.5'), csv.join("\n"));
  });

  it("fits a narrow window", async () => {
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    await app.screenshot("supply-currency-narrow");
    await go(app, "/procurement");
    await app.waitForText("Purchase orders, supplier spend, and approvals");
    await app.screenshot("supply-procurement-narrow");
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
  });
});
