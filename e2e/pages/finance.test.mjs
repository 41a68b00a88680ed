// An owner keeps the books on the finance page and a cashier works the
// register: invoices and their payment, expenses and their approval, a
// budget, the ledger with a reconciliation, and receipts at the counter.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { pdfText, savePdfPicture } from "../lib/pdf.mjs";
import { byTestId, choose, clickButton, go, narrow, press, signUpOwner, snap, textOf, type } from "./people.mjs";
import { chooseLi, dialogsClosed, financeTab } from "./steps.mjs";

const owner = { firstName: "Tendai", lastName: "Books", email: "tendai@ledger.example", username: "tendai", password: "s3cret-pass", company: "Ledger Works" };

async function pick(app, testId, label) {
  await press(app, testId);
  await chooseLi(app, `//li[normalize-space(.)='${label}']`);
}

async function tap(app, el) {
  await app.session.executeScript("arguments[0].scrollIntoView({block: 'center'})", el);
  await el.click();
}

async function message(app, text) {
  await app.waitForText(text);
}

async function call(app, command, args) {
  const r = await app.invoke(command, args);
  assert.equal(r.ok, true, JSON.stringify(r));
  return r.value;
}

describe("finance and cashier pages", () => {
  let app;
  let orgId;
  let printDir;

  before(async () => {
    printDir = mkdtempSync(join(tmpdir(), "vk-print-"));
    app = await openApp({ env: { VARKONA_PRINT_DIR: printDir } });
    await app.waitForFrontEnd();
    await signUpOwner(app, owner);
    const me = await call(app, "auth_get_current_user", {});
    orgId = me.sessionUser.publicMetadata.companyId;
    assert.ok(orgId);
  });

  after(async () => {
    await app?.close();
    if (printDir) rmSync(printDir, { recursive: true, force: true });
  });

  it("records an invoice, sends it and records its payment", async () => {
    await go(app, "/finance");
    await byTestId(app, "finance-dashboard");
    await financeTab(app, "receivables");
    await press(app, "invoice-new");
    await type(app, "invoice-customer", "Chipo Stores");
    await type(app, "invoice-line-0-description", "Shelving");
    await type(app, "invoice-line-0-qty", "2");
    await type(app, "invoice-line-0-price", "50");
    await app.waitForText("Total Amount $100.00");
    await press(app, "invoice-save");
    await message(app, "Invoice created successfully");
    await press(app, "invoice-send");
    await message(app, "Invoice sent successfully");
    // The page asks for its rows again: a sent invoice has no Send button.
    await app.session.wait(async () => (await app.session.findElements(By.css('[data-testid="invoice-send"]'))).length === 0, 20_000, "invoice shown as sent");
    await app.screenshot("finance-receivables");

    await financeTab(app, "payments");
    await press(app, "payment-new");
    await press(app, "payment-invoice");
    await app.session.wait(until.elementLocated(By.xpath("//li[contains(., ' - $100.00')]")), 20_000);
    await app.screenshot("finance-payment-invoices");
    await chooseLi(app, "//li[contains(., ' - $100.00')]");
    await type(app, "payment-amount", "100");
    await pick(app, "payment-status", "Completed");
    await press(app, "payment-save");
    await message(app, "Payment recorded successfully");
    await app.session.wait(async () => (await textOf(app, '[data-testid="pay-total-value"]')) === "$100.00", 20_000, "total paid");
    await app.screenshot("finance-payments");
    const invoices = await call(app, "finance_get_invoices_by_org_cmd", { orgId, range: {} });
    assert.equal(invoices.data[0].status, "paid");
  });

  it("records expenses, approves one and shows the failure of a bulk approval", async () => {
    await financeTab(app, "expenses");
    for (const [category, amount, description] of [["Travel", "40", "Bus fares"], ["Utilities", "25", "Water bill"], ["Travel", "15", "=Taxi"]]) {
      await press(app, "expense-new");
      await pick(app, "expense-category", category);
      await type(app, "expense-amount", amount);
      await type(app, "expense-description", description);
      await press(app, "expense-save");
      await message(app, "Expense recorded successfully");
      await app.session.wait(async () => (await app.text('[data-testid="expense-table"]')).includes(description), 20_000);
    }
    const water = await app.session.findElement(By.xpath("//tr[@data-testid='expense-row'][contains(., 'Water bill')]"));
    const next = await app.script("const rows = [...document.querySelectorAll('[data-testid=expense-row]')]; const i = rows.findIndex((r) => r.textContent.includes('Water bill')); return rows[i + 1]?.getAttribute('data-row-key') ?? null;");
    await tap(app, await water.findElement(By.css('[data-testid="expense-approve"]')));
    await message(app, "Expense approved");
    await app.session.wait(async () => (await textOf(app, '[data-testid="exp-approved-value"]')) === "$25.00", 20_000);
    // The approved row's buttons are gone: the keyboard is on the next row (else the list), not lost to the page.
    const focused = () => app.script("const el = document.activeElement; return { row: el?.closest('[data-row-key]')?.getAttribute('data-row-key') ?? null, list: el?.getAttribute('data-testid') ?? null };");
    await app.session.wait(async () => {
      const f = await focused();
      return next ? f.row === next : f.list === "expense-table";
    }, 20_000, "the focus on the next row").catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await focused())}`));

    // two pending expenses selected; one vanishes before the approval runs
    await tap(app, await app.session.findElement(By.css('input[aria-label="Select Bus fares"]')));
    await tap(app, await app.session.findElement(By.css('input[aria-label="Select =Taxi"]')));
    await app.waitForText("2 selected");
    const list = await call(app, "finance_get_expenses_by_org_cmd", { orgId, range: {} });
    const taxi = list.data.find((e) => e.description === "=Taxi");
    await call(app, "finance_delete_expense_cmd", { expenseId: taxi._id });
    await clickButton(app, "Approve All");
    // One look for both lines: the note closes after 6 s, and on a loaded machine two looks in turn can straddle that.
    await app.session.wait(async () => {
      const text = await app.script("return document.body.innerText");
      return text.includes("1 expenses approved; 1 failed:") && text.includes("=Taxi ($15.00):");
    }, 45_000, "the bulk approval's note");
    await app.screenshot("finance-expenses-bulk");

    await press(app, "expense-export");
    const [name] = await app.waitForDownload((n) => n.startsWith("expenses_"));
    const csv = readFileSync(join(app.dirs.downloads, name), "utf8").split("\n");
    assert.equal(csv[0], '"Date","Category","Description","Amount","Status"');
    assert.ok(csv.slice(1).every((line) => /^"[^"]*","[^"]*","[^"]*",-?\d+\.\d{2},"[^"]*"$/.test(line)), csv.join("\n"));
  });

  it("creates a budget and shows its variance report", async () => {
    await financeTab(app, "budgets");
    await press(app, "budget-new");
    await type(app, "budget-name", "Staff travel");
    await pick(app, "budget-category", "Travel");
    await pick(app, "budget-status", "Approved");
    await type(app, "budget-amount", "100");
    await press(app, "budget-save");
    await message(app, "Budget created successfully");
    await app.session.wait(async () => (await textOf(app, '[data-testid="budget-spent-value"]')) === "$40.00", 20_000, "spent against the budget");
    await press(app, "budget-tab-variance");
    await app.waitForText("Staff travel");
    await app.screenshot("finance-budget-variance");
  });

  it("shows the back end's summary on the dashboard", async () => {
    await financeTab(app, "dashboard");
    await byTestId(app, "finance-dashboard");
    const now = new Date();
    const start = new Date(now.getFullYear(), now.getMonth(), 1);
    const end = new Date(now.getFullYear(), now.getMonth() + 1, 0, 23, 59, 59);
    const s = (await call(app, "finance_get_financial_summary_cmd", { input: { orgId, startDate: start.toISOString(), endDate: end.toISOString() } })).data;
    const usd = (n) => new Intl.NumberFormat("en-US", { style: "currency", currency: "USD" }).format(Math.abs(n));
    await app.session.wait(async () => (await textOf(app, '[data-testid="dash-total-revenue-value"]')) === usd(s.totalRevenue), 20_000, "revenue");
    assert.equal(await textOf(app, '[data-testid="dash-total-expenses-value"]'), usd(s.totalExpenses));
    await app.screenshot("finance-dashboard");
  });

  it("shows the period's pending expenses and recent rows, and the report's counts, wide and narrow", async () => {
    const now = new Date();
    const month = { startDate: new Date(now.getFullYear(), now.getMonth(), 1).toISOString(), endDate: new Date(now.getFullYear(), now.getMonth() + 1, 0, 23, 59, 59).toISOString() };
    const expenses = (await call(app, "finance_get_expenses_by_org_cmd", { orgId, range: month })).data;
    const pending = expenses.filter((e) => e.status === "pending").length;
    await app.session.wait(async () => (await textOf(app, '[data-testid="dash-pending-expenses-value"]')) === String(pending), 20_000, "pending expenses");
    const recent = await textOf(app, '[data-testid="dash-recent"]');
    for (const e of expenses.slice(0, 5)) assert.ok(recent.includes(e.description || "Expense"), recent);
    await app.script("document.querySelector('[data-testid=dash-recent]').scrollIntoView({ block: 'end' })");
    await snap(app, "finance-dashboard-recent");
    await narrow(app, "finance-dashboard-recent-narrow", '[data-testid="dash-recent"]');

    await financeTab(app, "expenses");
    await byTestId(app, "expense-table");
    await narrow(app, "finance-expenses-narrow", '[data-testid="expense-table"]');

    const invoices = (await call(app, "finance_get_invoices_by_org_cmd", { orgId, range: {} })).data;
    const every = (await call(app, "finance_get_expenses_by_org_cmd", { orgId, range: {} })).data;
    await financeTab(app, "reports");
    await byTestId(app, "finance-reports");
    await choose(app, "Report Type", "Detailed");
    let seen = "";
    await app.session.wait(async () => {
      seen = await textOf(app, '[data-testid="report-recent"]').catch(() => "");
      return seen.includes(`${invoices.length} total`) && seen.includes(`${every.length} total`);
    }, 20_000).catch(() => assert.fail(`the report's counts: ${invoices.length} and ${every.length} total, seen ${seen}`));
    await app.script("document.querySelector('[data-testid=report-recent]').scrollIntoView({ block: 'end' })");
    await snap(app, "finance-reports-detailed");
    await narrow(app, "finance-reports-detailed-narrow", '[data-testid="report-recent"]');
    await choose(app, "Report Type", "Summary");
  });

  it("syncs the ledger, balances the trial balance and posts a reconciliation surplus", async () => {
    await clickButton(app, "Sync ops → GL");
    await byTestId(app, "ledger-statements");
    await byTestId(app, "trial-balance");
    const debit = await textOf(app, '[data-testid="tb-debit"]');
    assert.notEqual(debit, "$0.00");
    assert.equal(debit, await textOf(app, '[data-testid="tb-credit"]'));
    await app.screenshot("finance-ledger-statements");

    const before = (await call(app, "accounting_get_journal_entries_cmd", { orgId, limit: 100 })).data.length;
    await financeTab(app, "reconcile");
    await clickButton(app, "Start reconciliation");
    await type(app, "reconcile-cash", "500");
    await type(app, "reconcile-notes", "Cash count surplus");
    await clickButton(app, "Post adjustments");
    await dialogsClosed(app);
    await app.session.wait(async () => (await call(app, "accounting_get_journal_entries_cmd", { orgId, limit: 100 })).data.length > before, 20_000);
    await financeTab(app, "journal");
    await app.waitForText("Cash count surplus");
    await financeTab(app, "statements");
    // The statements are drawn afresh when their tab opens: read once both sides are there.
    await byTestId(app, "trial-balance");
    await app.session.wait(async () => {
      const debit = await textOf(app, '[data-testid="tb-debit"]');
      return debit !== null && debit === (await textOf(app, '[data-testid="tb-credit"]'));
    }, 20_000, "the trial balance's two sides, in agreement");
    await financeTab(app, "journal");
    await app.screenshot("finance-ledger-journal");
  });

  it("opens the other tabs of every mode", async () => {
    await financeTab(app, "settings");
    await byTestId(app, "settings-gl");
    await app.screenshot("finance-ledger-settings");
    await financeTab(app, "chart-of-accounts");
    await byTestId(app, "ledger-coa");
    await press(app, "finance-mode-ops");
    for (const [tab, id] of [["payroll", "finance-payroll"], ["reports", "finance-reports"], ["settings", "settings-cashier"]]) {
      await financeTab(app, tab);
      await byTestId(app, id);
      await app.screenshot(`finance-${tab}`);
    }
    await press(app, "finance-mode-schools");
    for (const [tab, id] of [["dashboard", "school-dashboard"], ["collections", "school-collections"], ["outstanding", "school-outstanding"]]) {
      await financeTab(app, tab);
      await byTestId(app, id);
      await app.screenshot(`finance-schools-${tab}`);
    }
    await press(app, "finance-mode-ops");
  });

  it("takes sales and a refund at the register and shows the receipt", async () => {
    await go(app, "/cashier");
    await byTestId(app, "cashier-page");
    await app.waitForText("No payments yet");
    for (const [kind, amount, reference] of [["sale", "20", "R-001"], ["sale", "15", ""], ["refund", "5", "R-003"]]) {
      await press(app, "cashier-new");
      await byTestId(app, "cashier-dialog");
      await press(app, `cashier-kind-${kind}`);
      await type(app, "cashier-amount", amount);
      if (reference) await type(app, "cashier-reference", reference);
      await press(app, "cashier-save");
      await message(app, "Payment recorded successfully");
      await byTestId(app, "cashier-receipt");
      await app.waitForText("Print Receipt");
      if (kind === "sale" && reference) {
        const receipt = await app.text('[data-testid="cashier-receipt"]');
        assert.match(receipt, /R-001/);
        assert.match(receipt, /General Sale · Cash/);
        assert.match(receipt, /\$20\.00/);
        assert.match(receipt, /Cashier: Tendai/);
        await app.screenshot("cashier-receipt");
        // On paper the receipt keeps its colons, its figures and the time of day.
        await clickButton(app, "Print Receipt");
        let pdf = null;
        await app.session.wait(async () => {
          pdf = readdirSync(printDir).find((f) => f.endsWith(".pdf")) ?? null;
          return pdf !== null && readFileSync(join(printDir, pdf)).toString("latin1").trimEnd().endsWith("%%EOF");
        }, 30_000, "the printed receipt");
        savePdfPicture(join(printDir, pdf), "cashier-printed-receipt");
        const paper = pdfText(join(printDir, pdf));
        for (const row of [/Receipt ID: R-001/, /Cashier: Tendai/, /Date: .*\d{2}:\d{2}/, /Total\s+\$20\.00/, /Paid\s+\$20\.00/])
          assert.match(paper, row, paper);
      }
      await clickButton(app, "Close");
      await dialogsClosed(app);
    }
    await app.session.wait(async () => (await textOf(app, '[data-testid="cashier-net-value"]')) === "$30.00", 20_000, "net collected");
    assert.equal(await textOf(app, '[data-testid="cashier-in-value"]'), "$35.00");
    assert.equal(await textOf(app, '[data-testid="cashier-out-value"]'), "$5.00");
    await app.screenshot("cashier-register");

    await press(app, "cashier-export");
    const [name] = await app.waitForDownload((n) => n.startsWith("cashier-"));
    const lines = readFileSync(join(app.dirs.downloads, name), "utf8").split("\n");
    assert.equal(lines.length, 4);
    // Text quoted, the amount a bare number at two decimals.
    assert.equal(lines[0], '"Date","Type","Category","Payment Type","Description","Reference","Amount"');
    assert.ok(lines.slice(1).every((l) => /^"[^"]*"(,"[^"]*"){5},-?\d+\.\d{2}$/.test(l)), lines.join("\n"));
  });

  it("fits a narrow window", async () => {
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    await app.screenshot("cashier-narrow");
    await app.session.executeScript("arguments[0].scrollIntoView({block: 'start'})", await byTestId(app, "cashier-table"));
    await app.screenshot("cashier-narrow-table");
    await go(app, "/finance");
    await byTestId(app, "finance-dashboard");
    await app.screenshot("finance-narrow");
    await financeTab(app, "payments");
    await app.session.executeScript("arguments[0].scrollIntoView({block: 'start'})", await byTestId(app, "payment-table"));
    await app.screenshot("finance-payments-narrow");
    await app.session.executeScript("window.scrollTo(0, 0)");
    await byTestId(app, "pay-total");
    await app.screenshot("finance-payments-narrow-top");
    await financeTab(app, "receivables");
    await byTestId(app, "receivable-table");
    await app.screenshot("finance-receivables-narrow");
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
  });
});
