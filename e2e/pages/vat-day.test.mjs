// A restaurant's day of VAT sales: four carts at the till (two paid in cash,
// two by card), the last one credited, a sale and a withdrawal for supplies
// at the cashier register, then the drawer counted at exactly the cash it
// holds. What the till showed and asked is what each order stores and what
// its fiscal receipt (read back from the fake fiscal service) carries, line
// by line, tax, payment and total; the count posts nothing, card takings
// being in the bank; and the day's revenue, expenses (the withdrawal) and
// net read the same on the dashboard, the finance page and the reports, at
// 1280 and at 420 pixels.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { openApp, repoRoot } from "../lib/harness.mjs";
import { byTestId, clickWhenFree, commandData, field, go, press, signUpOwner, snap, textOf, type } from "./people.mjs";
import { button, creditNewestSale, dialogsClosed, financeStat, financeTab, leafText, narrowCentred, openFiscalTill, waitFor } from "./steps.mjs";
import { startFakeFdms } from "./fakeFdms.mjs";

const STEP = 20_000;
const owner = { firstName: "Farai", lastName: "Grill", email: "farai@grill.example", username: "farai", password: "vat-day-1", company: "Farai's Grill" };

const money = (n) => (n < 0 ? "-" : "") + "$" + Math.abs(n).toLocaleString("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const cents = (n) => Math.round(n * 100);

// The till's figures for these carts, as the back end and the till are both checked to work them out.
const shared = JSON.parse(readFileSync(join(repoRoot, "tests", "fixtures", "sale_figures_cases.json"), "utf8"));
const figuresOf = (name) => shared.cases.find((c) => c.name === `${name}, quantities times 1, VAT on`);

const SHELF = [
  ["Sadza", 5.5], ["Maheu", 1.5], ["Scone", 3.5], ["Juice", 1.2], ["Platter", 24.99], ["Pie", 4.6], ["Soda", 1.85],
];
const CARTS = [
  { name: "5.50 + 1.50", picks: ["Sadza", "Maheu"], method: "cash", received: "10" },
  { name: "2 x 3.50 + 1.20", picks: ["Scone", "Scone", "Juice"], method: "card" },
  { name: "24.99 + 2 x 1.20", picks: ["Platter", "Juice", "Juice"], method: "cash", received: "40" },
  { name: "2 x 4.60 + 1.85", picks: ["Pie", "Pie", "Soda"], method: "card" },
];

async function addToCart(app, name) {
  const tile = By.css(`[data-testid="pos-product"][data-name="${name}"]`);
  await app.session.wait(until.elementLocated(tile), STEP, `the ${name} tile`);
  await clickWhenFree(app, () => app.session.findElement(tile));
}

describe("a day of VAT sales, from the till to the tax authority and the books", () => {
  let app;
  let fake;
  let orgId;
  const asked = []; // per cart: what the till showed before the sale and on its slip

  before(async () => {
    fake = await startFakeFdms();
    app = await openApp({ env: fake.env() });
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
    orgId = (await commandData(app, "auth_get_current_user")).sessionUser.publicMetadata.companyId;
    const [first, ...rest] = SHELF;
    await openFiscalTill(app, { deviceId: 943, serial: "SN-43", item: { name: first[0], price: first[1], quantity: 50 } });
    for (const [name, price] of rest) await commandData(app, "inventory_create_item_cmd", { data: { name, price, quantity: 50, location: "Counter" } });
  });

  after(async () => {
    await app?.close();
    fake?.stop();
  });

  it("sells four carts with VAT, two in cash and two by card, at the figures the till asks, and credits the last", async () => {
    await go(app, "/pos");
    for (const [n, cart] of CARTS.entries()) {
      const want = figuresOf(cart.name);
      for (const pick of cart.picks) await addToCart(app, pick);
      await waitFor(app, `cart ${n + 1}'s total`, () => textOf(app, '[data-testid="cart-total"]'), money(want.total));
      assert.equal(await textOf(app, '[data-testid="cart-tax"]'), money(want.tax));
      if (n === 1) {
        await snap(app, "vat-day-cart");
        await narrowCentred(app, "vat-day-cart-narrow", '[data-testid="cart-total"]');
      }
      await button(app, "Process Payment");
      await app.waitForText("Total to pay");
      const toPay = await textOf(app, '[data-testid="pay-total"]');
      assert.equal(toPay, money(want.total));
      if (cart.method === "cash") {
        await type(app, "cash-received", cart.received);
      } else {
        await button(app, "Card");
        const card = await field(app, "Card data or last 4 digits");
        await card.sendKeys("4242");
        await button(app, "Authorize card");
        await app.session.wait(until.elementLocated(By.xpath('//button[normalize-space(.)="Authorized"]')), STEP, "the card authorised");
      }
      await button(app, "Pay & print receipt");
      await byTestId(app, "receipt-view");
      await app.waitForText("ZIMRA FISCAL RECEIPT");
      const slip = await leafText(app, '[data-testid="receipt-view"]');
      for (const text of [`Subtotal ${money(want.subtotal)}`, `VAT (15.5%) ${money(want.tax)}`, `Total ${money(want.total)}`])
        assert.ok(slip.includes(text), `cart ${n + 1}'s slip shows ${text}: ${slip}`);
      asked.push({ total: want.total, tax: want.tax, toPay });
      if (n === 2) {
        await snap(app, "vat-day-slip");
        await narrowCentred(app, "vat-day-slip-narrow", '[data-testid="receipt-view"]');
      }
      await button(app, "Close");
      await dialogsClosed(app);
    }
    await creditNewestSale(app, "vat-day-credit-note");
    await dialogsClosed(app);
  });

  it("has every fiscal receipt of the day equal to its sale to the cent, the credit note its exact reverse", async () => {
    const orders = (await app.invoke("read_collection", { collection: "pos_orders" })).value
      .filter((o) => o.orgId === orgId).sort((a, b) => a.createdAt.localeCompare(b.createdAt));
    assert.equal(orders.length, CARTS.length);
    const receipts = fake.log("SubmitReceipt").map((e) => e.body.Receipt);
    assert.equal(receipts.length, CARTS.length + 1, "a receipt for each sale and one credit note");
    const sums = (r) => ({
      total: cents(r.receiptTotal),
      lines: cents(r.receiptLines.reduce((s, l) => s + l.receiptLineTotal, 0)),
      payments: cents(r.receiptPayments.reduce((s, p) => s + p.paymentAmount, 0)),
      sales: cents(r.receiptTaxes.reduce((s, t) => s + t.salesAmountWithTax, 0)),
      tax: cents(r.receiptTaxes.reduce((s, t) => s + t.taxAmount, 0)),
    });
    const each = (total, tax) => ({ total, lines: total, payments: total, sales: total, tax });
    for (const [n, order] of orders.entries()) {
      assert.equal(cents(order.total), cents(asked[n].total), `order ${n + 1} stores what the till asked`);
      assert.equal(cents(order.tax), cents(asked[n].tax));
      const receipt = receipts.find((r) => r.receiptType === "FISCALINVOICE" && r.invoiceNo === order.fiscal?.invoiceNo);
      assert.ok(receipt, `order ${n + 1} has its fiscal receipt`);
      assert.deepEqual(sums(receipt), each(cents(order.total), cents(order.tax)), `receipt of order ${n + 1}`);
      assert.equal(receipt.receiptPayments[0].moneyTypeCode, CARTS[n].method === "card" ? 1 : 0);
    }
    const credited = orders.at(-1);
    assert.equal(credited.status, "refunded");
    const note = receipts.find((r) => r.receiptType === "CREDITNOTE");
    assert.deepEqual(sums(note), each(-cents(credited.total), -cents(credited.tax)));
    assert.equal(money(credited.total), "$12.76");
  });

  it("takes a sale and a withdrawal for supplies at the cashier register", async () => {
    await go(app, "/cashier");
    await byTestId(app, "cashier-page");
    for (const [kind, amount, description] of [["sale", "60.75", "Catering deposit"], ["withdrawal", "18.25", "Charcoal for the grill"]]) {
      await press(app, "cashier-new");
      await byTestId(app, "cashier-dialog");
      await press(app, `cashier-kind-${kind}`);
      await type(app, "cashier-amount", amount);
      await type(app, "cashier-description", description);
      await press(app, "cashier-save");
      await app.waitForText("Payment recorded successfully");
      await byTestId(app, "cashier-receipt");
      await button(app, "Close");
      await dialogsClosed(app);
    }
    await snap(app, "vat-day-cashier");
    await narrowCentred(app, "vat-day-cashier-narrow");
  });

  it("counts the drawer at exactly the cash it holds, and posts no adjustment", async () => {
    const read = async (collection) => (await app.invoke("read_collection", { collection })).value.filter((d) => d.orgId === orgId);
    const orders = (await read("pos_orders")).filter((o) => o.status === "completed" && o.paymentMethod === "cash");
    const till = await read("cashier_transactions");
    const drawer = (cents(orders.reduce((s, o) => s + o.total, 0)) +
      till.reduce((s, t) => s + (t.type === "sale" || t.type === "deposit" ? 1 : -1) * cents(Math.abs(t.amount)), 0)) / 100;
    assert.equal(drawer, 82.23, "8.09 and 31.64 at the till, 60.75 in and 18.25 out at the register");
    const cash = (await commandData(app, "accounting_get_trial_balance_cmd", {})).find((r) => r.code === "1000")?.balance ?? 0;
    assert.equal(cash, drawer, "cash on hand is the drawer's cash; card takings are in the bank");
    const before = (await commandData(app, "accounting_get_journal_entries_cmd", { limit: 500 })).length;

    await go(app, "/finance");
    await press(app, "finance-mode-ledger");
    await financeTab(app, "reconcile");
    await button(app, "Start reconciliation");
    await type(app, "reconcile-cash", String(drawer));
    await type(app, "reconcile-notes", "End of day count");
    await snap(app, "vat-day-reconcile");
    await button(app, "Post adjustments");
    await dialogsClosed(app);

    const journal = await commandData(app, "accounting_get_journal_entries_cmd", { limit: 500 });
    assert.equal(journal.length, before);
    assert.deepEqual(journal.filter((e) => e.sourceType === "reconciliation"), []);
  });

  it("shows one revenue, one expenses and one net on the dashboard, the finance page and the reports", async () => {
    const revenue = (cents(8.09) + cents(9.47) + cents(31.64) + cents(60.75)) / 100;
    const expenses = 18.25;
    const net = (cents(revenue) - cents(expenses)) / 100;

    await go(app, "/dashboard");
    await waitFor(app, "the dashboard's revenue", () => textOf(app, '[data-testid="stat-Revenue-value"]'), money(revenue));
    assert.equal(await textOf(app, '[data-testid="stat-Expenses-value"]'), money(expenses));
    await byTestId(app, "panel-finance");
    const panel = await leafText(app, '[data-testid="panel-finance"]');
    assert.match(panel, new RegExp(`Total revenue ${money(revenue).replace("$", "\\$")} .*Net position ${money(net).replace("$", "\\$")}`), panel);
    await snap(app, "vat-day-dashboard");
    await narrowCentred(app, "vat-day-dashboard-narrow", '[data-testid="panel-finance"]');

    await go(app, "/finance");
    await press(app, "finance-mode-ops");
    await waitFor(app, "the finance page's revenue", () => financeStat(app, "Revenue (MTD)"), money(revenue));
    assert.equal(await financeStat(app, "Expenses (MTD)"), money(expenses));
    assert.equal(await financeStat(app, "Net income"), money(net));
    await snap(app, "vat-day-finance");
    await narrowCentred(app, "vat-day-finance-narrow", '[data-testid="finance-stat"]');

    await go(app, "/reports");
    await waitFor(app, "the reports' revenue", () => textOf(app, '[data-testid="stat-Total revenue-value"]'), money(revenue));
    assert.equal(await textOf(app, '[data-testid="stat-Expenses-value"]'), money(expenses));
    assert.equal(await textOf(app, '[data-testid="stat-Net (range)-value"]'), money(net));
    await snap(app, "vat-day-reports");
    await narrowCentred(app, "vat-day-reports-narrow");
  });
});
