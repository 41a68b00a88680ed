// A school fee from one end to the other: the owner sets up the classes and
// enrols a learner on /school, the cashier takes the term fee through the
// payment dialog and prints its receipt, and the learner's balance and the
// takings then show on /school, in the finance page's school tabs and among
// its receivables; a refund at the counter lowers them again.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By, Key } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { byTestId, clickButton, go, press, signUpOwner, textOf, type } from "./people.mjs";
import { chooseLi, dialogsClosed, enrol, financeTab, openTab, retryStale as steady, waitForCount } from "./steps.mjs";

const owner = { firstName: "Nyasha", lastName: "Bursar", email: "nyasha@ridge.example", username: "nyasha", password: "s3cret-pass", company: "Ridge School" };

/** Takes a tuition fee for Tariro at the register; the dialog stays open on its receipt. */
async function takeTuition(app, kind, amount, reference) {
  await go(app, "/cashier");
  await steady(app, () => byTestId(app, "cashier-page"), "the register");
  await steady(app, () => byTestId(app, "cashier-new"), "the register loaded");
  await steady(app, () => press(app, "cashier-new"), "new payment");
  await steady(app, () => byTestId(app, "cashier-dialog"), "the dialog");
  await steady(app, () => press(app, "cashier-school"), "school fees");
  await steady(app, async () => {
    const picker = await app.session.findElement(By.css('input[placeholder="Search name or student number…"]'));
    await picker.click();
    await picker.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE, "Tariro");
    await chooseLi(app, "//li[@role='option'][contains(., 'Tariro Moyo')]");
  }, "Tariro chosen in the student picker");
  await steady(app, () => press(app, "cashier-type-tuition-fees"), "tuition");
  await steady(app, () => press(app, `cashier-kind-${kind}`), kind);
  await steady(app, () => type(app, "cashier-amount", amount), "amount");
  await steady(app, () => type(app, "cashier-reference", reference), "reference");
}

async function receiptText(app) {
  await steady(app, () => byTestId(app, "cashier-receipt"), "the receipt");
  await steady(app, () => app.waitForText("TERM FEE STATEMENT"), "the term fee statement");
  return textOf(app, '[data-testid="cashier-receipt"]');
}

/** Waits until the charts under a selector stop drawing: their shapes read the same twice running. */
async function chartsSettled(app, selector) {
  let last = null;
  await app.session.wait(async () => {
    const now = await app.script("return [...document.querySelectorAll(arguments[0] + ' svg path, ' + arguments[0] + ' svg rect')].map((e) => e.getAttribute('d') ?? e.getAttribute('height')).join('|')", selector);
    const same = now === last;
    last = now;
    return same;
  }, 20_000, "charts drawn");
}

async function closeReceipt(app) {
  await steady(app, () => clickButton(app, "Close"), "close");
  await steady(app, () => dialogsClosed(app), "dialogs closed");
}

describe("school fees across the school, cashier and finance pages", () => {
  let app;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await signUpOwner(app, owner);
  });

  after(async () => {
    await app?.close();
  });

  it("sets up the classes from the templates and enrols a learner", async () => {
    await go(app, "/school");
    await openTab(app, "Classes");
    await clickButton(app, "Add Primary school starter classes");
    await waitForCount(app, '[data-testid="class-row"]', 7);
    await openTab(app, "Students");
    await enrol(app, "Tariro", "Moyo", "Grade 1 Blue");
    await app.waitForText("$350.00 left");
  });

  it("takes a tuition fee through the payment dialog and prints the term figures", async () => {
    await takeTuition(app, "sale", "200", "RCPT-1");
    const preview = () => textOf(app, '[data-testid="cashier-preview"]');
    await app.session.wait(async () => /\$150\.00 remaining/.test(await preview()), 20_000, "the preview counts this payment");
    assert.match(await preview(), /Term fees \$350\.00/);
    assert.match(await textOf(app, '[data-testid="cashier-summary"]'), /\$200\.00 · Tuition Fees · Sale[\s\S]*Tariro Moyo \(ST\d{6}[A-Z]\)/);
    await app.screenshot("school-fees-dialog");
    await steady(app, () => press(app, "cashier-save"), "save");
    await steady(app, () => app.waitForText("Payment recorded successfully"), "saved");
    const receipt = await receiptText(app);
    assert.match(receipt, /Tariro Moyo · ST\d{6}[A-Z] · Grade 1 Blue/);
    assert.match(receipt, /Term fees\s*\$350\.00/);
    assert.match(receipt, /Paid this term\s*\$200\.00/);
    assert.match(receipt, /Remaining balance\s*\$150\.00/);
    await app.screenshot("school-fees-receipt");
    await closeReceipt(app);
  });

  it("shows the balance and the takings on /school", async () => {
    await go(app, "/school");
    await openTab(app, "Students");
    await app.waitForText("$150.00 left");
    assert.match(await app.text('[data-testid="student-rows"]'), /57% paid/);
    await openTab(app, "Dashboard");
    await app.session.wait(async () => (await textOf(app, '[data-testid="stat-Fees this month"]')) === "$200.00", 20_000, "fees this month");
    assert.match(await textOf(app, '[data-testid="fee-collections"]'), /^1 school-related cashier transactions recorded/);
    await app.screenshot("school-fees-school-dashboard");
  });

  it("shows them in the finance page's school tabs and receivables", async () => {
    await go(app, "/finance");
    await byTestId(app, "finance-dashboard");
    await press(app, "finance-mode-schools");
    await byTestId(app, "school-dashboard");
    await app.waitForText("$350.00 billed");
    const dash = await textOf(app, '[data-testid="school-dashboard"]');
    assert.match(dash, /Outstanding fees\s*\$150\.00\s*1 student with balance/);
    assert.match(dash, /Collection rate\s*57%\s*\$200\.00 of \$350\.00 billed/);
    assert.match(dash, /Tuition fees\s*\$200\.00/);
    assert.match(dash, /Enrolled students\s*1/);
    await app.screenshot("school-fees-finance-dashboard");

    await financeTab(app, "collections");
    await app.waitForText("RCPT-1");
    const ledger = await textOf(app, '[data-testid="school-collections"]');
    assert.match(ledger, /Tariro Moyo\s*ST\d{6}[A-Z]\s*Grade 1 Blue\s*Tuition Fees\s*Term \d[^\n]*\s*RCPT-1\s*\$200\.00/);
    await app.screenshot("school-fees-finance-collections");

    await financeTab(app, "outstanding");
    await app.waitForText("Total outstanding");
    assert.match(await textOf(app, '[data-testid="school-outstanding"]'), /Tariro Moyo\s*ST\d{6}[A-Z]\s*Grade 1 Blue[\s\S]*\$350\.00\s*\$200\.00\s*\$150\.00/);
    await app.screenshot("school-fees-finance-outstanding");

    await press(app, "finance-mode-ops");
    await financeTab(app, "receivables");
    await app.waitForText("1 school fee balance");
    assert.match(await textOf(app, '[data-testid="receivable-table"]'), /ST\d{6}[A-Z]\s*School fees\s*Tariro Moyo[\s\S]*\$150\.00\s*of \$350\.00 term fees/);
    await app.script("document.querySelector('[data-testid=receivable-table]').scrollIntoView({block: 'center'})");
    await app.screenshot("school-fees-finance-receivables");
  });

  it("refunds part of the fee and the receipt shows the balance after it", async () => {
    await takeTuition(app, "refund", "50", "RF-1");
    await app.session.wait(async () => /\$200\.00 remaining/.test(await textOf(app, '[data-testid="cashier-preview"]')), 20_000, "the preview takes the refund back");
    await steady(app, () => press(app, "cashier-save"), "save");
    await steady(app, () => app.waitForText("Payment recorded successfully"), "saved");
    const receipt = await receiptText(app);
    assert.match(receipt, /Paid this term\s*\$150\.00/);
    assert.match(receipt, /Remaining balance\s*\$200\.00/);
    await app.screenshot("school-fees-refund-receipt");
    await closeReceipt(app);

    await go(app, "/school");
    await openTab(app, "Students");
    await app.waitForText("$200.00 left");
    await openTab(app, "Dashboard");
    await app.session.wait(async () => (await textOf(app, '[data-testid="stat-Fees this month"]')) === "$150.00", 20_000, "fees this month net of the refund");

    await go(app, "/finance");
    await press(app, "finance-mode-schools");
    await financeTab(app, "outstanding");
    await byTestId(app, "school-outstanding");
    await app.session.wait(async () => /Total outstanding\s*\$200\.00/.test(await textOf(app, '[data-testid="school-outstanding"]')), 20_000, "outstanding after the refund");
    await financeTab(app, "dashboard");
    await app.waitForText("Recent collections");
    await app.script("[...document.querySelectorAll('[data-testid=school-dashboard] p')].find((p) => p.textContent === 'Recent collections').scrollIntoView({block: 'start'})");
    await chartsSettled(app, '[data-testid="school-dashboard"]');
    await app.screenshot("school-fees-finance-after-refund");
  });

  it("fits a narrow window", async () => {
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    await financeTab(app, "dashboard");
    await byTestId(app, "school-dashboard");
    await app.screenshot("school-fees-finance-narrow");
    await financeTab(app, "collections");
    await app.waitForText("RF-1");
    await app.script("document.querySelector('[data-testid=school-collections] table').scrollIntoView({block: 'start'})");
    await app.screenshot("school-fees-collections-narrow");
    await takeTuition(app, "sale", "10", "RCPT-2");
    await app.screenshot("school-fees-dialog-narrow");
    await steady(app, () => press(app, "cashier-save"), "save");
    await receiptText(app);
    await app.screenshot("school-fees-receipt-narrow");
    await closeReceipt(app);
    const overflow = await app.script("return document.documentElement.scrollWidth - document.documentElement.clientWidth");
    assert.ok(overflow <= 1, `the page scrolls sideways by ${overflow}px`);
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
  });

  it("keeps a class its learners are in", async () => {
    await go(app, "/school");
    await openTab(app, "Students");
    await enrol(app, "Farai", "Banda", "Grade 2 Blue");
    await openTab(app, "Classes");
    await waitForCount(app, '[data-testid="class-row"]', 7);
    await app.script(`const row = [...document.querySelectorAll('[data-testid=class-row]')].find((r) => r.cells[0].textContent.trim() === 'Grade 2 Blue');
      row.scrollIntoView({ block: 'center' }); row.querySelector('button[aria-label="Delete"], [data-testid=row-delete]').click();`);
    await app.waitForText("Move its 1 student to another class first");
    assert.equal(await app.script("return document.querySelectorAll('.MuiDialog-root').length"), 0);
    await waitForCount(app, '[data-testid="class-row"]', 7);
    await app.script("document.querySelector('[data-testid=class-delete-note]').scrollIntoView({ block: 'center' })");
    assert.match(await textOf(app, '[data-testid="class-delete-note"]'), /^Grade 2 Blue is not deleted/);
    await app.screenshot("school-class-with-students");
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    await app.script("document.querySelector('[data-testid=class-delete-note]').scrollIntoView({ block: 'center' })");
    await app.screenshot("school-class-with-students-narrow");
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
  });

  it("warns of an overpayment and keeps the credit in every figure", async () => {
    // Tariro has paid $160.00 of $350.00; $300.00 more is $110.00 beyond the fees.
    await takeTuition(app, "sale", "300", "RCPT-3");
    await steady(app, () => byTestId(app, "cashier-overpayment"), "the overpayment warning");
    assert.match(await textOf(app, '[data-testid="cashier-overpayment"]'), /This pays \$110\.00 more than the term's fees/);
    await app.screenshot("school-fees-overpayment");
    await steady(app, () => press(app, "cashier-save"), "save");
    const receipt = await receiptText(app);
    assert.match(receipt, /Credit \(paid beyond the fees\)\s*\$110\.00/);
    await app.screenshot("school-fees-credit-receipt");
    await closeReceipt(app);

    await go(app, "/school");
    await openTab(app, "Students");
    await app.waitForText("$110.00 credit");
    await app.screenshot("school-students-credit");

    // Billed $730.00 (Tariro $350.00, Farai $380.00), collected $460.00: $270.00 is owed.
    await go(app, "/finance");
    await press(app, "finance-mode-schools");
    await byTestId(app, "school-dashboard");
    await app.waitForText("$730.00 billed");
    assert.match(await textOf(app, '[data-testid="school-dashboard"]'), /Outstanding fees\s*\$270\.00\s*1 student with balance · less \$110\.00 credit/);
    await financeTab(app, "outstanding");
    await app.session.wait(async () => /Total outstanding\s*\$270\.00/.test(await textOf(app, '[data-testid="school-outstanding"]')), 20_000, "outstanding is billed less collected");
    assert.match(await textOf(app, '[data-testid="school-outstanding"]'), /Term fees billed\s*\$730\.00[\s\S]*Collected this term\s*\$460\.00/);
    await app.screenshot("school-fees-outstanding-credit");
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    await app.screenshot("school-fees-outstanding-credit-narrow");
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
  });

  it("shows one revenue on the dashboard, the finance page and the reports after the overpaid fee, and the ledger agrees", async () => {
    // The register's takings, summed by hand: $200 + $10 + $300 in, $50 refunded.
    const till = (await app.invoke("read_collection", { collection: "cashier_transactions" })).value;
    const takings = till.reduce((s, t) => s + (t.type === "refund" || t.type === "withdrawal" ? -1 : 1) * Math.abs(t.amount), 0);
    assert.equal(takings, 460);
    const money = (n) => `$${n.toFixed(2).replace(/\B(?=(\d{3})+(?!\d))/g, ",")}`;
    const waitFor = (what, read, want) => app.session.wait(async () => (await read()) === want, 20_000, what).catch(async (err) => {
      throw new Error(`${err.message}: ${what} reads ${JSON.stringify(await read())}, not ${JSON.stringify(want)}`);
    });
    await go(app, "/dashboard");
    await waitFor("the dashboard's revenue", () => textOf(app, '[data-testid="stat-Revenue-value"]'), money(takings));
    await go(app, "/reports");
    await waitFor("the reports' revenue", () => textOf(app, '[data-testid="stat-Total revenue-value"]'), money(takings));
    const rows = await app.invoke("accounting_get_trial_balance_cmd", {});
    const tb = rows.value.data ?? rows.value;
    const debit = tb.reduce((s, r) => s + r.debit, 0);
    assert.equal(Math.round(debit * 100), Math.round(tb.reduce((s, r) => s + r.credit, 0) * 100), "the trial balance balances");
    const revenue = tb.filter((r) => String(r.code).startsWith("4")).reduce((s, r) => s + r.balance, 0);
    assert.equal(Math.round(revenue * 100), takings * 100, JSON.stringify(tb));
    await app.screenshot("school-fees-reports-after-credit");
  });
});
