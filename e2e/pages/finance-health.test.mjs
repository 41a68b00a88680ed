// A new organisation's money pages as its figures arrive: the finance
// dashboard's health score with nothing recorded, after a loss, a growing
// loss and a break-even month, with each change against the prior period
// told with its true sign; a budget set against the salaries, counted in the
// totals while still a draft; and the reports' trend axis at large totals,
// in short money and never cut. Each at 1280x800 and at 420 px.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { byTestId, commandData, go, press, signUpOwner, snap, textOf, type, windowWidth } from "./people.mjs";
import { chooseLi, financeTab } from "./steps.mjs";

const owner = { firstName: "Farai", lastName: "Health", email: "farai@health.example", username: "farai", password: "s3cret-pass", company: "Health Check Co" };
const STEP = 20_000;

async function pick(app, testId, label) {
  await press(app, testId);
  await chooseLi(app, `//li[normalize-space(.)='${label}']`);
}

/** Waits until the element of the test id reads `want` (a text or a pattern). */
async function reads(app, testId, want) {
  let seen = null;
  await app.session.wait(async () => {
    seen = await textOf(app, `[data-testid="${testId}"]`);
    return typeof want === "string" ? seen === want : want.test(seen ?? "");
  }, STEP, `${testId} reading ${want}`).catch((err) => {
    throw new Error(`${err.message}; it reads ${JSON.stringify(seen)}`);
  });
}

/** Reloads the finance dashboard's figures (its refresh button). */
async function refreshDashboard(app) {
  await clickWhenShown(app, 'button[aria-label="Refresh data"]');
  await app.session.wait(async () => (await app.script("return !!document.querySelector('button[aria-label=\"Refresh data\"]:not([disabled])')")), STEP, "refreshed");
}

async function clickWhenShown(app, css) {
  const el = await app.session.wait(async () => {
    for (const e of await app.session.findElements(By.css(css))) if (await e.isDisplayed()) return e;
    return null;
  }, STEP, css);
  await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center' })", el);
  await el.click();
}

/** Both widths: the wide window's screenshot, then the narrow one's, back to wide. */
async function bothWidths(app, name, testId) {
  for (const width of [1280, 420]) {
    await windowWidth(app, width);
    await app.script("document.querySelector(arguments[0])?.scrollIntoView({ block: 'start' })", `[data-testid="${testId}"]`);
    await snap(app, `${name}-${width}`);
  }
  await windowWidth(app, 1280);
}

const thisMonth = (day = 10) => {
  const now = new Date();
  return new Date(Date.UTC(now.getFullYear(), now.getMonth(), Math.min(day, now.getDate()), 12)).toISOString();
};
const lastMonth = () => {
  const now = new Date();
  return new Date(Date.UTC(now.getFullYear(), now.getMonth() - 1, 15, 12)).toISOString();
};

async function approvedExpense(app, amount, date, category = "Utilities") {
  const e = await commandData(app, "finance_create_expense_cmd", { data: { category, amount, date, status: "pending", description: `Bill ${amount}` } });
  await commandData(app, "finance_update_expense_cmd", { expenseId: e._id, data: { status: "approved" } });
}

describe("the money pages of a new organisation", () => {
  let app;
  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
  });
  after(() => app?.close());

  it("has nothing to score before anything is recorded", async () => {
    await go(app, "/finance");
    await byTestId(app, "finance-dashboard");
    await reads(app, "health-status", "NOTHING TO SCORE YET");
    assert.equal(await textOf(app, '[data-testid="health-score"]'), "—");
    assert.match(await textOf(app, '[data-testid="dash-net-income"]'), /\$0\.00\s*No change vs prior period/);
    await bothWidths(app, "finance-health-nothing", "finance-dashboard");
  });

  it("scores a loss as critical, its change told in money after a prior 0 and as a fall when it grows", async () => {
    await approvedExpense(app, 5475, thisMonth());
    await refreshDashboard(app);
    await reads(app, "dash-net-income-value", "-$5,475.00");
    await reads(app, "health-status", "CRITICAL");
    const card = () => textOf(app, '[data-testid="dash-net-income"]');
    assert.match(await card(), /-\$5,475\.00 vs prior period/);
    assert.doesNotMatch(await card(), /%/);
    await bothWidths(app, "finance-health-loss", "dash-net-income");

    // Last month lost 1,000: this month's loss of 5,475 is 447.5 % worse.
    await approvedExpense(app, 1000, lastMonth());
    await refreshDashboard(app);
    await app.session.wait(async () => /-447\.5% vs prior period/.test(await card()), STEP, "the growing loss as a fall");
  });

  it("does not call a break-even month excellent", async () => {
    const invoice = await commandData(app, "finance_create_invoice_cmd", { data: { customerName: "Acme", total: 5475, status: "sent" } });
    await commandData(app, "finance_create_payment_cmd", { data: { invoiceId: invoice._id, amount: 5475, method: "bank_transfer", status: "completed" } });
    await refreshDashboard(app);
    await reads(app, "dash-total-revenue-value", "$5,475.00");
    await reads(app, "dash-net-income-value", "$0.00");
    await reads(app, "health-status", "NEEDS ATTENTION");
    assert.equal(await textOf(app, '[data-testid="health-score"]'), "59");
    await bothWidths(app, "finance-health-break-even", "finance-dashboard");
  });

  it("sets a budget against the salaries and counts it in the totals while a draft", async () => {
    await commandData(app, "payroll_create_record_cmd", { data: { employeeName: "Tendai", payPeriod: thisMonth().slice(0, 7), gross: 1500 } });
    await financeTab(app, "budgets");
    await byTestId(app, "finance-budgets");
    await reads(app, "budget-total-value", "$0.00");
    await press(app, "budget-new");
    await type(app, "budget-name", "Salaries");
    await pick(app, "budget-category", "Payroll");
    await type(app, "budget-amount", "2000");
    await press(app, "budget-save");
    await app.waitForText("Budget created successfully");
    await reads(app, "budget-total-value", "$2,000.00");
    await reads(app, "budget-spent-value", "$1,500.00");
    await app.waitForText("Budget by Category");
    // The budget's name under its bars, whole inside the chart's card.
    const name = await app.script(`
      const card = [...document.querySelectorAll('[data-testid="finance-budgets"] .MuiCard-root')].find((c) => c.textContent.startsWith('Budget vs Actual'));
      const label = card && [...card.querySelectorAll('.MuiChartsAxis-directionX .MuiChartsAxis-tickLabel')].find((t) => t.textContent.trim() !== '');
      if (!label) return null;
      const a = label.getBoundingClientRect(), b = card.getBoundingClientRect();
      return { text: label.textContent.trim(), inside: a.top >= b.top && a.bottom <= b.bottom && a.left >= b.left };`);
    assert.deepEqual(name, { text: "Salaries", inside: true });
    await bothWidths(app, "finance-budgets-draft", "finance-budgets");
    await press(app, "budget-tab-list");
    await app.waitForText("Budgets (1)");
    await bothWidths(app, "finance-budgets-list", "finance-budgets");
  });

  it("writes the reports' trend axis in short money, never cut, at large totals", async () => {
    const invoice = await commandData(app, "finance_create_invoice_cmd", { data: { customerName: "Big Buyer", total: 2_480_000, status: "sent" } });
    await commandData(app, "finance_create_payment_cmd", { data: { invoiceId: invoice._id, amount: 2_480_000, method: "bank_transfer", status: "completed" } });
    for (const width of [1280, 420]) {
      await windowWidth(app, width);
      await go(app, "/dashboard");
      await go(app, "/reports");
      await byTestId(app, "trend-chart");
      await app.session.wait(async () => (await axisLabels(app)).some((l) => /M$/.test(l.text)), STEP, "the axis at millions").catch(async (err) => {
        await snap(app, `reports-trend-axis-${width}-failed`);
        throw new Error(`${err.message}: ${JSON.stringify(await axisLabels(app))}`);
      });
      const labels = await axisLabels(app);
      for (const l of labels) {
        assert.match(l.text, /^-?\$\d+(\.\d)?[KM]?$/, `a short money label: ${JSON.stringify(labels)}`);
        assert.ok(l.left >= l.chartLeft - 0.5, `label ${l.text} whole inside the chart: ${JSON.stringify(l)}`);
      }
      await app.script("document.querySelector('[data-testid=\"trend-chart\"]').scrollIntoView({ block: 'center' })");
      await snap(app, `reports-trend-axis-${width}`);
    }
    await windowWidth(app, 1280);
  });
});

/** The trend chart's money axis labels, with where each starts against the chart's own left edge. */
function axisLabels(app) {
  return app.script(`
    const chart = document.querySelector('[data-testid="trend-chart"]');
    if (!chart) return [];
    const left = chart.getBoundingClientRect().left;
    return [...chart.querySelectorAll('.MuiChartsAxis-directionY .MuiChartsAxis-tickLabel')]
      .map((t) => ({ text: t.textContent.trim(), left: t.getBoundingClientRect().left, chartLeft: left }))
      .filter((t) => t.text !== '');`);
}
