// The books after a refund and a payroll edit: a shop sells at the till with a
// fiscal receipt, credits the sale from the history and raises a worker's
// gross on the payroll page; the ledger reverses the sale and posts the pay
// difference, the trial balance balances and the finance page's Ops ↔ GL
// bar reads "In sync", the employer's NSSA shown as a line of its own. The
// owner cannot approve a leave request of their own.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";
import { byTestId, choose, clickText, go, narrow, press, signUpOwner, textOf, type } from "./people.mjs";
import { button, creditNewestSale, openFiscalTill, sellForCash } from "./steps.mjs";
import { startFakeFdms } from "./fakeFdms.mjs";

const owner = { firstName: "Rufaro", lastName: "Books", email: "rufaro@ledger.example", username: "rufaro", password: "books-pass-1", company: "Ledger Kiosk" };

async function ok(app, cmd, args = {}) {
  const r = await app.invoke(cmd, args);
  assert.equal(r.ok && r.value?.success !== false, true, `${cmd}: ${JSON.stringify(r).slice(0, 300)}`);
  return r.value?.data;
}

describe("the books after a refund and a payroll edit", () => {
  let app;
  let fake;

  before(async () => {
    fake = await startFakeFdms();
    app = await openApp({ env: fake.env() });
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
    await openFiscalTill(app, { deviceId: 902, serial: "SN-1", item: { name: "Tea", sku: "TEA-9", price: 10, quantity: 5 } });
  });

  after(async () => {
    await app?.close();
    fake?.stop();
  });

  it("sells at the till and credits the sale from the history", async () => {
    await go(app, "/pos");
    await sellForCash(app, "Tea", "20");
    await creditNewestSale(app, "books-credit-note");

    const [order] = (await ok(app, "pos_get_orders_cmd", { limit: 5 })) ?? [];
    const journal = await ok(app, "accounting_get_journal_entries_cmd", {});
    const refs = journal.map((e) => e.sourceRef);
    assert.ok(refs.includes(`pos:completed:${order._id}`), refs.join(" "));
    assert.equal(refs.filter((r) => r === `pos:refunded:${order._id}`).length, 1, refs.join(" "));
    const payments = await ok(app, "finance_get_payments_by_org_cmd", {});
    const back = payments.filter((p) => p.sourceRef === `pos:refunded:${order._id}`);
    assert.deepEqual(back.map((p) => p.amount), [-order.total]);
  });

  it("raises a worker's gross on the payroll page", async () => {
    await go(app, "/payroll");
    await app.waitForText("Process pay runs");
    await clickText(app, "New record", "button");
    await choose(app, "Employee", `${owner.firstName} ${owner.lastName}`);
    await type(app, "payroll-gross", "1500");
    await clickText(app, "Create", "button");
    await app.waitForText("Payroll record created");
    await clickText(app, "Records (1)", "button");
    await clickText(app, "Edit", "button");
    await app.waitForText("Edit payroll record");
    await type(app, "payroll-gross", "3000");
    await button(app, "Save");
    await app.waitForText("Payroll record updated");
    await app.screenshot("books-payroll-edited");

    const [record] = (await app.invoke("read_collection", { collection: "payroll_records" })).value;
    assert.equal(record.employerCost, 3031.5);
    const expenses = (await app.invoke("read_collection", { collection: "expenses" })).value;
    assert.deepEqual(expenses.filter((e) => e.sourceRef === `payroll:${record._id}`).map((e) => e.amount), [3000]);
  });

  it("shows the ledger balanced and in sync with operations", async () => {
    await go(app, "/finance");
    await byTestId(app, "ops-gl-bar");
    const inSync = () => app.session.wait(async () => (await textOf(app, '[data-testid="ops-gl-state"]')) === "In sync", 20_000, "In sync")
      .catch(async (err) => {
        await app.screenshot("books-ops-gl-failed");
        const summary = await ok(app, "finance_get_financial_summary_cmd", { input: {} });
        const statements = await ok(app, "accounting_get_statements_cmd", {});
        throw new Error(`${err.message}: ${await textOf(app, '[data-testid="ops-gl-bar"]')} ${JSON.stringify(summary)} ${JSON.stringify(statements?.incomeStatement)}`);
      });
    await inSync();
    assert.equal(await textOf(app, '[data-testid="ops-gl-nssa"]'), "Employer NSSA $31.50");
    await app.screenshot("books-ops-gl-in-sync");
    await narrow(app, "books-ops-gl-in-sync-narrow", '[data-testid="ops-gl-bar"]');

    await press(app, "finance-mode-ledger");
    await byTestId(app, "trial-balance");
    const debit = await textOf(app, '[data-testid="tb-debit"]');
    assert.equal(debit, await textOf(app, '[data-testid="tb-credit"]'));
    assert.equal(await textOf(app, '[data-testid="income-net-label"]'), "Net loss");
    assert.equal(await textOf(app, '[data-testid="income-net"]'), "-$3,031.50");
    assert.equal(await textOf(app, '[data-testid="sheet-equity"]'), "-$3,031.50");
    await inSync();
    await app.screenshot("books-ledger-statements");
    await narrow(app, "books-ledger-statements-narrow", '[data-testid="ledger-statements"]');
  });

  it("does not let a person decide their own leave request", async () => {
    const members = await ok(app, "payroll_get_org_members_for_hr_cmd");
    const me = members.find((m) => m.email === owner.email);
    await ok(app, "payroll_create_leave_request_cmd", { data: { employeeId: me.id, leaveType: "Annual", status: "Pending", days: 1, reason: "Own trip" } });
    await go(app, "/hr");
    await app.waitForText("HR & Payroll");
    await clickText(app, "Leave (1)", "button");
    // The page offers no decision on one's own request, and the back end
    // refuses one sent anyway.
    await app.waitForText("Another member decides your leave");
    assert.equal(await app.session.findElements({ xpath: '//button[normalize-space(.)="Approve"]' }).then((b) => b.length), 0);
    await app.screenshot("books-own-leave-refused");
    await narrow(app, "books-own-leave-refused-narrow");
    const [request] = (await app.invoke("read_collection", { collection: "leave_requests" })).value;
    const decided = await app.invoke("payroll_update_leave_request_cmd", { requestId: request._id, data: { status: "Approved" } });
    assert.equal(decided.ok && decided.value?.success !== false, false);
    assert.match(JSON.stringify(decided), /You cannot decide your own leave request/);
    const [after] = (await app.invoke("read_collection", { collection: "leave_requests" })).value;
    assert.equal(after.status, "Pending");
  });
});
