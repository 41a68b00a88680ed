// A shop's day in the books: sales at the till (one of them credited) and at
// the cashier register (with a refund), an expense approved and one waiting,
// and the drawer counted alone at the reconciliation. The revenue and the
// net then read the same on the dashboard, the finance page and the reports,
// the payments' rows add up to their total, the uncounted bank is left as it
// was, and the trial balance agrees with the records.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";
import { byTestId, commandData, go, press, signUpOwner, snap, textOf, type } from "./people.mjs";
import { button, creditNewestSale, dialogsClosed, financeStat, financeTab, leafText, narrowCentred, openFiscalTill, sellForCash, waitFor } from "./steps.mjs";
import { startFakeFdms } from "./fakeFdms.mjs";

const owner = { firstName: "Nyasha", lastName: "Day", email: "nyasha@day.example", username: "nyasha", password: "day-books-1", company: "Day Kiosk" };

const money = (n) => (n < 0 ? "-" : "") + "$" + Math.abs(n).toLocaleString("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const cents = (n) => Math.round(n * 100) / 100;

describe("a day in the books", () => {
  let app;
  let fake;
  let orgId;

  before(async () => {
    fake = await startFakeFdms();
    app = await openApp({ env: fake.env() });
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
    orgId = (await commandData(app, "auth_get_current_user")).sessionUser.publicMetadata.companyId;
    await openFiscalTill(app, { deviceId: 903, serial: "SN-3", item: { name: "Tea", sku: "TEA-D", price: 10, quantity: 9 } });
  });

  after(async () => {
    await app?.close();
    fake?.stop();
  });

  it("sells at the till, credits a sale and takes the register's sales and a refund", async () => {
    await go(app, "/pos");
    for (let sale = 0; sale < 2; sale++) {
      await sellForCash(app, "Tea", "20");
      await dialogsClosed(app);
    }
    await creditNewestSale(app, "day-credit-note");
    await dialogsClosed(app);

    // A card sale whose total carries VAT to a fraction of a cent is kept at cents.
    const card = await commandData(app, "pos_create_order_cmd", { data: { items: [], subtotal: 8.305, tax: 0.41525, total: 8.72025, paymentMethod: "card" } });
    assert.equal(card.total, 8.72);
    await commandData(app, "pos_complete_order_cmd", { input: { orderId: card._id, method: "card" } });

    await go(app, "/cashier");
    await byTestId(app, "cashier-page");
    for (const [kind, amount] of [["sale", "60.75"], ["refund", "12.62"]]) {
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
    await waitFor(app, "the register's net", () => textOf(app, '[data-testid="cashier-net-value"]'), "$48.13");
    await snap(app, "day-cashier");
    await narrowCentred(app, "day-cashier-narrow");

    const approved = await commandData(app, "finance_create_expense_cmd", { data: { category: "Utilities", amount: 55, status: "pending" } });
    await commandData(app, "finance_update_expense_cmd", { expenseId: approved._id, data: { status: "approved" } });
    await commandData(app, "finance_create_expense_cmd", { data: { category: "Rent & Facilities", amount: 400, status: "pending" } });

    // An invoice paid by transfer puts $44 in the bank.
    const invoice = await commandData(app, "finance_create_invoice_cmd", { data: { customerName: "Chipo Stores", total: 44, status: "sent" } });
    await commandData(app, "finance_create_payment_cmd", { data: { invoiceId: invoice._id, amount: 44, method: "bank_transfer", status: "completed" } });

    const payments = await commandData(app, "finance_get_payments_by_org_cmd", {});
    const cardPayment = payments.find((p) => p.sourceRef === `pos:${card._id}`);
    assert.equal(cardPayment.amount, 8.72);
  });

  it("counts the drawer alone: the bank, left empty, is not adjusted", async () => {
    const balance = async (code) => (await commandData(app, "accounting_get_trial_balance_cmd", {})).find((r) => r.code === code)?.balance ?? 0;
    const cash = await balance("1000");
    const bank = await balance("1010");
    assert.equal(bank, 52.72, "the transfer and the card sale are in the bank");
    const before = (await commandData(app, "accounting_get_journal_entries_cmd", { limit: 500 })).length;

    await go(app, "/finance");
    await press(app, "finance-mode-ledger");
    await financeTab(app, "reconcile");
    await button(app, "Start reconciliation");
    await type(app, "reconcile-cash", String(cash - 2));
    await type(app, "reconcile-notes", "Drawer count");
    await snap(app, "day-reconcile-dialog");
    await button(app, "Post adjustments");
    await dialogsClosed(app);

    const journal = await commandData(app, "accounting_get_journal_entries_cmd", { limit: 500 });
    const adjustments = journal.filter((e) => e.sourceType === "reconciliation");
    assert.equal(journal.length, before + 1);
    assert.deepEqual(adjustments.map((e) => [e.sourceRef.split(":")[1], e.lines.map((l) => `${l.accountCode} ${l.debit || l.credit}`).join(" / ")]),
      [["cash", "5000 2 / 1000 2"]]);
    assert.equal(await balance("1010"), bank);
    const settings = await commandData(app, "accounting_get_settings_cmd", {});
    assert.equal(settings.cashOpeningBalance, cash - 2);
    assert.equal(settings.bankOpeningBalance, 0);
  });

  it("shows one revenue and one net on the dashboard, the finance page and the reports", async () => {
    // The records, summed by hand.
    const read = async (collection) => (await app.invoke("read_collection", { collection })).value.filter((d) => d.orgId === orgId);
    const orders = (await read("pos_orders")).filter((o) => o.status === "completed");
    const till = await read("cashier_transactions");
    const expenses = (await read("expenses")).filter((e) => e.status === "approved" || e.status === "pending");
    const invoices = (await read("invoices")).filter((i) => i.status === "paid");
    assert.equal(orders.length, 2, "one cash sale and the card sale stand; the credited one does not");
    const cashier = till.reduce((s, t) => s + (t.type === "sale" ? 1 : -1) * Math.abs(t.amount), 0);
    const revenue = cents(orders.reduce((s, o) => s + o.total, 0) + cashier + invoices.reduce((s, i) => s + i.total, 0));
    const net = cents(revenue - expenses.reduce((s, e) => s + e.amount, 0));
    assert.ok(net < 0, "the day is a loss");

    await go(app, "/dashboard");
    await waitFor(app, "the dashboard's revenue", () => textOf(app, '[data-testid="stat-Revenue-value"]'), money(revenue));
    await byTestId(app, "panel-finance");
    const panel = await leafText(app, '[data-testid="panel-finance"]');
    assert.match(panel, new RegExp(`Total revenue ${money(revenue).replace("$", "\\$")} .*Net position ${money(net).replace("$", "\\$")}`), panel);
    await snap(app, "day-dashboard");
    await narrowCentred(app, "day-dashboard-narrow", '[data-testid="panel-finance"]');

    await go(app, "/finance");
    await press(app, "finance-mode-ops");
    await waitFor(app, "the finance page's revenue", () => financeStat(app, "Revenue (MTD)"), money(revenue));
    assert.equal(await financeStat(app, "Net income"), money(net));
    // A loss keeps its minus sign on the Ops ↔ GL bar.
    assert.equal(await textOf(app, '[data-testid="ops-gl-ops-net"]'), `Ops net ${money(net)}`);
    await snap(app, "day-finance");
    await narrowCentred(app, "day-finance-narrow", '[data-testid="ops-gl-bar"]');

    // The payments' rows, money going out with its minus sign, add up to the total paid.
    await financeTab(app, "payments");
    await byTestId(app, "payment-table");
    await waitFor(app, "the payment rows", () => app.script('return document.querySelectorAll("[data-testid=payment-amount-cell]").length'), 7);
    const rows = await app.script('return Array.from(document.querySelectorAll("[data-testid=payment-amount-cell]")).map((c) => c.textContent.trim())');
    const sum = cents(rows.reduce((s, t) => s + (t.startsWith("-") ? -1 : 1) * Number(t.replace(/[^0-9.]/g, "")), 0));
    assert.equal(rows.filter((t) => t.startsWith("-")).length, 2, rows.join(" "));
    assert.equal(await textOf(app, '[data-testid="pay-total-value"]'), money(sum));
    await snap(app, "day-payments");
    await narrowCentred(app, "day-payments-narrow", '[data-testid="payment-table"]');

    await go(app, "/reports");
    await waitFor(app, "the reports' revenue", () => textOf(app, '[data-testid="stat-Total revenue-value"]'), money(revenue));
    assert.equal(await textOf(app, '[data-testid="stat-Net (range)-value"]'), money(net));
    assert.equal(await textOf(app, '[data-testid="stat-Cashier revenue-value"]'), money(cents(cashier)));
    await snap(app, "day-reports");
    await narrowCentred(app, "day-reports-narrow");
  });

  it("keeps the trial balance in agreement with the records", async () => {
    const rows = await commandData(app, "accounting_get_trial_balance_cmd", {});
    const by = Object.fromEntries(rows.map((r) => [r.code, r]));
    const debit = cents(rows.reduce((s, r) => s + r.debit, 0));
    assert.equal(debit, cents(rows.reduce((s, r) => s + r.credit, 0)));
    const read = async (collection) => (await app.invoke("read_collection", { collection })).value.filter((d) => d.orgId === orgId);
    const orders = (await read("pos_orders")).filter((o) => o.status === "completed");
    const till = await read("cashier_transactions");
    const sales = cents(orders.reduce((s, o) => s + o.total, 0) + till.reduce((s, t) => s + (t.type === "sale" ? 1 : -1) * Math.abs(t.amount), 0));
    assert.equal(by["4100"].balance, sales, "the till's revenue in the ledger is the records' sales less refunds");
    assert.equal(by["1010"].balance, 52.72, "the transfer and the card sale");
    assert.equal(by["4000"].balance, 44);
    assert.equal(by["5000"].balance, 57, "the approved expense and the drawer's shortage");

    await go(app, "/finance");
    await press(app, "finance-mode-ledger");
    await byTestId(app, "trial-balance");
    assert.equal(await textOf(app, '[data-testid="tb-debit"]'), await textOf(app, '[data-testid="tb-credit"]'));
    assert.equal(await textOf(app, '[data-testid="tb-debit"]'), money(debit));
    await snap(app, "day-trial-balance");
    await narrowCentred(app, "day-trial-balance-narrow", '[data-testid="trial-balance"]');
  });
});
