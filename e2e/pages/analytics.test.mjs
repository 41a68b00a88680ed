// The dashboard and the reports page over a day of trading: a sale at the
// till, an invoice paid by transfer, an approved expense and a payroll run,
// then the reports' periods, tabs and both exports.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { darkShare, pdfGreyPages, pdfText, savePdfPicture } from "../lib/pdf.mjs";
import { byTestId, clickText, clickWhenFree, commandData, go, signUpOwner, waitForPath, windowWidth } from "./people.mjs";

const owner = { firstName: "Rudo", lastName: "Moyo", email: "rudo@figures.example", username: "rudo", password: "figures-pass-1", company: "Figures Co" };


async function trade(app) {
  const tea = await commandData(app, "inventory_create_item_cmd", { data: { name: "Tea", sku: "TEA", quantity: 10, price: 2.5 } });
  const order = await commandData(app, "pos_create_order_cmd", { data: {
    items: [{ itemId: tea._id, name: "Tea", price: 2.5, quantity: 4 }], total: 10, paymentMethod: "cash" } });
  await commandData(app, "pos_complete_order_cmd", { input: { orderId: order._id, method: "cash" } });
  const invoice = await commandData(app, "finance_create_invoice_cmd", { data: { customerName: "Acme", total: 500, status: "sent" } });
  await commandData(app, "finance_create_payment_cmd", { data: { invoiceId: invoice._id, amount: 500, method: "bank_transfer", status: "completed" } });
  const expense = await commandData(app, "finance_create_expense_cmd", { data: { category: "Travel", amount: 120, status: "pending" } });
  await commandData(app, "finance_update_expense_cmd", { expenseId: expense._id, data: { status: "approved" } });
  // A payroll run, stored as the payroll module stores it; the finance
  // summary mirrors it into an approved expense of its gross.
  const org = (await commandData(app, "auth_get_current_user")).sessionUser.publicMetadata.companyId;
  await commandData(app, "write_collection", { collection: "payroll_records", docs: [
    { _id: "run1", orgId: org, gross: 1000, net: 800, employeeName: "Tendai", payPeriod: new Date().toISOString().slice(0, 7) }] });
  await commandData(app, "finance_get_financial_summary_cmd", { input: {} });
}

/** This month's trend label, as the reports name it ("Dec 26"). */
const monthLabel = (d = new Date()) => `${["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"][d.getUTCMonth()]} ${String(d.getUTCFullYear() % 100).padStart(2, "0")}`;

/** The texts of an element's leaves, joined by blanks. */
const leafText = (app, css) => app.script(
  `return Array.from(document.querySelector(arguments[0]).querySelectorAll("*"))
     .filter((e) => e.children.length === 0 && e.textContent.trim() !== "").map((e) => e.textContent.trim()).join(" ")`, css);
const cardText = (app, title) => leafText(app, `[data-testid="stat-${title}"]`);

async function clickTab(app, label) {
  const tab = await app.session.findElement(By.xpath(`//button[@role="tab" and normalize-space(.)="${label}"]`));
  await tab.click();
}

/** Screenshots with the page at its top and with each element scrolled into view. */
async function shots(app, name, ids) {
  const settle = () => new Promise((r) => setTimeout(r, 400));  // tab indicators and menus finish moving
  await app.script("window.scrollTo(0, 0); for (const el of document.querySelectorAll('*')) if (el.scrollTop) el.scrollTop = 0;");
  await settle();
  await app.screenshot(name);
  for (const id of ids) {
    await app.script("document.querySelector(`[data-testid=\"${arguments[0]}\"]`).scrollIntoView({ block: 'start' })", id);
    await settle();
    await app.screenshot(`${name}-${id}`);
  }
}

async function narrow(app, name, ids) {
  const win = app.session.manage().window();
  const rect = await win.getRect();
  await win.setRect({ width: 420, height: 800 });
  await new Promise((r) => setTimeout(r, 400));
  await shots(app, name, ids);
  await win.setRect({ width: rect.width, height: rect.height });
}

describe("dashboard and reports", () => {
  let app;
  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await signUpOwner(app, owner);
  });
  after(() => app?.close());

  it("shows the day's sales, invoices, expenses and payroll on the dashboard", async () => {
    await app.waitForText("Welcome back, Rudo.");
    await trade(app);
    await go(app, "/settings");
    await app.waitForText(" — OK");
    await go(app, "/dashboard");
    await byTestId(app, "headline-cards");
    // Income: the transfer 500 and the till's 10; expenses: travel 120 and payroll 1,000.
    assert.equal(await cardText(app, "Income"), "Income $510.00 Payments received");
    assert.equal(await cardText(app, "Sales"), "Sales $510.00 Invoices + POS");
    assert.equal(await cardText(app, "Expenses"), "Expenses $1,120.00 Approved + pending, all time");
    assert.equal(await cardText(app, "Revenue"), "Revenue $510.00 Invoices, POS & cashier, all time");
    assert.equal(await cardText(app, "Inventory"), "Inventory 1 0 low stock, 0 out");
    assert.equal(await cardText(app, "POS Orders"), "POS Orders 1 1 this month · $10.00");
    await byTestId(app, "panel-finance");
    assert.match(await leafText(app, '[data-testid="panel-finance"]'), /Total revenue\s*\$510\.00[\s\S]*Net position\s*-\$610\.00/);
    assert.match(await leafText(app, '[data-testid="alert-pos-today"]'), /\$10\.00 POS sales today/);
    await clickTab(app, "POS");
    await app.waitForText("1 completed order");
    await shots(app, "analytics-dashboard", ["panel-finance"]);
    await narrow(app, "analytics-dashboard-narrow", ["panel-finance", "panel-attention"]);
  });

  it("switches periods and tabs and exports a CSV and a one-page A4 PDF", async () => {
    await go(app, "/reports");
    await app.waitForText("Trend · Last 30 days");
    assert.match(await leafText(app, '[data-testid="top-products"]'), /Tea\s*4\s*\$10\.00/);
    assert.match(await leafText(app, '[data-testid="payment-methods"]'), /cash: \$10\.00 \(1\)/);
    await (await app.session.findElement(By.css('[data-testid="period-select"] [role="combobox"]'))).click();
    await clickText(app, "Last 12 months", "li");
    await app.waitForText("Trend · Last 12 months");
    await app.session.wait(async () => (await app.session.findElements(By.css(".MuiPopover-root"))).length === 0, 20_000, "the closed menu");
    await byTestId(app, "trend-chart");
    await shots(app, "analytics-reports", ["export-area"]);
    await clickTab(app, "Finance");
    await app.waitForText("Finance performance");
    assert.equal((await app.session.findElements(By.css('[data-testid="payment-methods"]'))).length, 0);
    await clickTab(app, "Inventory");
    await app.waitForText("Stock snapshot");
    await shots(app, "analytics-reports-inventory", []);

    await (await app.session.findElement(By.css('button[aria-label="Export CSV"]'))).click();
    const [csv] = await app.waitForDownload((n) => n === "reports-12m.csv");
    let lines = [];
    await app.session.wait(async () => {
      lines = readFileSync(join(app.dirs.downloads, csv), "utf8").split("\n");
      return lines.length === 13;
    }, 20_000, "the whole CSV");
    assert.equal(lines.length, 13);
    assert.equal(lines[0], 'Period,POS revenue,Finance revenue,Expenses');
    // Months as a spreadsheet reads them: the year, then the month (never "Jul 26", read as 26 July).
    const month = new Date().toISOString().slice(0, 7);
    assert.equal(lines[12], `${month},10.00,500.00,1120.00`);
    assert.ok(lines.slice(1).every((l) => /^\d{4}-\d{2},/.test(l)), lines.join("|"));

    await (await app.session.findElement(By.css('button[aria-label="Export PDF"]'))).click();
    const [pdf] = await app.waitForDownload((n) => n === "reports-12m.pdf");
    // The name shows as soon as the file is created; wait for its last line.
    let bytes = "";
    await app.session.wait(async () => {
      bytes = readFileSync(join(app.dirs.downloads, pdf)).toString("latin1");
      return bytes.trimEnd().endsWith("%%EOF");
    }, 20_000, "the whole PDF");
    assert.ok(bytes.startsWith("%PDF-"), "a PDF file");
    assert.match(bytes, /\/MediaBox \[0 0 595\.2\d+ 841\.8\d+\]/, "A4 portrait");
    // Text, not a picture of the area: the tab's trend month by month, the stock snapshot, no export button.
    assert.doesNotMatch(bytes, /\/Subtype \/Image/);
    const text = pdfText(join(app.dirs.downloads, pdf));
    savePdfPicture(join(app.dirs.downloads, pdf), "analytics-reports-pdf");
    assert.match(text, /Trend · Last 12 months/);
    assert.match(text, /Inventory performance/);
    assert.match(text, new RegExp(`${monthLabel()}\\s+\\$10\\.00\\s+\\$500\\.00`), text);
    assert.match(text, /Stock snapshot[\s\S]*Total SKUs\s+1/);
    assert.doesNotMatch(text, /Export (CSV|PDF)/);
    await narrow(app, "analytics-reports-narrow", ["export-area"]);
  });

  it("saves the same whole report from a narrow window, the payment methods' chips as text", async () => {
    await windowWidth(app, 420);
    // The row of tabs scrolls at this width: the tab is brought into view first.
    await clickWhenFree(app, async () => {
      const tab = await app.session.findElement(By.xpath('//button[@role="tab" and normalize-space(.)="Overview"]'));
      await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'center' })", tab);
      return tab;
    });
    await app.waitForText("Overview performance");
    await clickWhenFree(app, () => app.session.findElement(By.css('button[aria-label="Export PDF"]')));
    const [pdf] = await app.waitForDownload((n) => n.startsWith("reports-12m") && n.endsWith(".pdf") && n !== "reports-12m.pdf");
    await app.session.wait(async () => readFileSync(join(app.dirs.downloads, pdf)).toString("latin1").trimEnd().endsWith("%%EOF"), 20_000, "the whole PDF");
    const text = pdfText(join(app.dirs.downloads, pdf));
    assert.match(text, /Overview performance/);
    assert.match(text, /Top products[\s\S]*Tea\s+4\s+\$10\.00/);
    assert.match(text, /Payment methods[\s\S]*cash: \$10\.00 \(1\)/);
    // Every page holds text: none is blank.
    for (const [i, page] of pdfGreyPages(join(app.dirs.downloads, pdf), 50).entries()) assert.ok(darkShare(page, undefined, 250) > 0.002, `page ${i + 1} drawn`);
    savePdfPicture(join(app.dirs.downloads, pdf), "analytics-reports-pdf-narrow");
    await windowWidth(app, 1280);
  });
});
