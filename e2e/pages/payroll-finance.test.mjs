// Payroll records made on the payroll page and on the finance page's Payroll
// tab, seen where the money side reads them: the tab lists them with their
// Zimbabwe deductions, a gross of 0 cannot be sent, the ledger holds one
// accrual and the expenses one mirror of each, and the dashboard counts them
// in its expenses beside the people panel.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { byTestId, choose, clickText, go, narrow, openAsNewOwner, press, textOf, type } from "./people.mjs";

const owner = { firstName: "Chipo", lastName: "Dube", email: "chipo@mills.example", username: "chipo", password: "owner-pass-1", company: "Mutare Mills" };

async function rows(app, collection, keep) {
  const r = await app.invoke("read_collection", { collection });
  assert.equal(r.ok, true, JSON.stringify(r));
  return r.value.filter(keep);
}

describe("payroll on the finance page and the dashboard", () => {
  let app;

  before(async () => {
    app = await openAsNewOwner(owner);
  });

  after(async () => {
    await app?.close();
  });

  it("lists a record made on the payroll page in the finance Payroll tab, posted once", async () => {
    await go(app, "/payroll");
    await app.waitForText("Process pay runs");
    await clickText(app, "New record", "button");
    await choose(app, "Employee", `${owner.firstName} ${owner.lastName}`);
    await type(app, "payroll-gross", "1500");
    await app.waitForText("Net pay: $1,092.55");
    await clickText(app, "Create", "button");
    await app.waitForText("Payroll record created");

    await go(app, "/finance");
    await press(app, "finance-tab-payroll");
    await byTestId(app, "finance-payroll");
    await app.waitForText("$1,092.55");
    const table = await textOf(app, '[data-testid="finance-payroll"] table');
    assert.match(table, /2026|\d{4}-\d{2}/);
    // PAYE 365.00 with its 3 % levy 10.95, and NSSA 31.50.
    assert.match(table, /\$1,500\.00\$407\.45\$1,092\.55/);
    await app.script("document.querySelector('[data-testid=finance-payroll] table').scrollIntoView({ block: 'center' })");
    await app.session.sleep(800); // the charts finish drawing
    await app.screenshot("payroll-finance-tab");
    await narrow(app, "payroll-finance-tab-narrow", '[data-testid="finance-payroll"] table');
  });

  it("creates a record from the finance Payroll tab, refusing a gross of 0", async () => {
    await clickText(app, "New Payroll Record", "button");
    await choose(app, "Employee", `${owner.firstName} ${owner.lastName}`);
    await type(app, "finance-payroll-period", "2026-07");
    await type(app, "finance-payroll-gross", "0");
    assert.equal(await app.script("return [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent === 'Create Record').disabled"), true);
    await type(app, "finance-payroll-gross", "1800");
    await app.waitForText("Calculated Net Pay: $1,299.85");
    await app.screenshot("payroll-finance-dialog");
    await clickText(app, "Create Record", "button");
    await app.waitForText("Payroll record created successfully");
    await app.waitForText("2 records");
    // PAYE 455.00, its levy 13.65 and NSSA 31.50.
    assert.match(await textOf(app, '[data-testid="finance-payroll"] table'), /\$1,800\.00\$500\.15\$1,299\.85/);

    const records = await rows(app, "payroll_records", () => true);
    assert.deepEqual(records.map((r) => r.gross).sort(), [1500, 1800]);
    for (const record of records) {
      const expenses = await rows(app, "expenses", (e) => e.sourceRef === `payroll:${record._id}`);
      assert.deepEqual(expenses.map((e) => [e.amount, e.status]), [[record.gross, "approved"]]);
      const accruals = await rows(app, "journal_entries", (e) => e.sourceRef === `payroll:accrued:${record._id}`);
      assert.deepEqual(accruals.map((e) => e.lines[0].debit), [record.employerCost]);
    }
  });

  it("counts the record on the dashboard beside the people panel", async () => {
    await go(app, "/dashboard");
    await byTestId(app, "panel-people");
    await app.session.wait(async () => /\$3,300\.00/.test(await textOf(app, '[data-testid="stat-Expenses"]')), 20_000, "payroll in the expenses");
    assert.match(await textOf(app, '[data-testid="panel-people"]'), /Active members\s*1/);
    await app.script("document.querySelector('[data-testid=panel-people]').scrollIntoView({ block: 'start' })");
    await app.screenshot("payroll-finance-dashboard");
    await narrow(app, "payroll-finance-dashboard-narrow", '[data-testid="panel-people"]');
    // The finance summary the dashboard asks for mirrors no second expense.
    const mirrored = await rows(app, "expenses", (e) => e.sourceType === "payroll");
    assert.equal(mirrored.length, 2);
  });
});
