// Lists longer than a page, at both widths: the cashier register counts and
// searches every transaction while drawing one page of them, the team draws
// a page of member cards, the ticket tabs count every ticket, payroll and HR
// count every pay record and leave request (more than the most a page of the
// back end holds) and find the oldest, and the purchase order's supplier
// picker finds a supplier far down the list.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By, Key } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { seedCopies } from "../bench/seed.mjs";
import { byTestId, clickButton, clickText, commandData, go, press, signUpOwner, snap, type, usePager, windowWidth } from "./people.mjs";

const owner = { firstName: "Long", lastName: "Lists", email: "long@lists.example", username: "long", password: "s3cret-pass", company: "Long Lists" };
const MANY = 130;
// Beyond the most one page of the back end holds (500).
const PAY_RECORDS = 520;
const LEAVE_REQUESTS = 510;
const tabButton = (app, label) => app.session.findElement(By.xpath(`//button[normalize-space(.)='${label}']`));
/** Types into a field brought clear of the narrow window's top bar first. */
async function typeInView(app, testId, text) {
  await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center' })", await byTestId(app, testId));
  return type(app, testId, text);
}
const count = (app, css) => app.script("return document.querySelectorAll(arguments[0]).length", css);

describe("lists longer than a page", () => {
  let app;
  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
    const me = await commandData(app, "auth_get_current_user", {});
    const orgId = me.sessionUser.publicMetadata.companyId;
    await commandData(app, "finance_create_cashier_transaction_cmd", { data: { type: "sale", amount: 10, accountCategoryId: "cash", accountCategory: "Cash", paymentTypeId: "general-sale", paymentType: "General Sale", description: "Counter sale" } });
    await seedCopies(app, "cashier_transactions", MANY, ["description"], { type: ["sale", "deposit", "refund"] });
    await seedCopies(app, "users", MANY, ["firstName", "lastName"], { role: ["user", "manager"], "public_metadata.role": ["user", "manager"] });
    await commandData(app, "inventory_create_supplier_cmd", { data: { orgId, name: "Harare Steel", contactEmail: "orders@steel.example" } });
    await seedCopies(app, "suppliers", MANY, ["name"]);
    await commandData(app, "helpdesk_create_ticket_cmd", { data: { orgId, createdBy: me.sessionUser.id, subject: "Printer jams", priority: "medium", status: "open", messages: [{ message: "It jams", userId: me.sessionUser.id, timestamp: new Date().toISOString() }] } });
    await seedCopies(app, "helpdesk_tickets", MANY, ["subject"], { status: ["open", "in_progress", "resolved"] });
    // The oldest pay record is the one period of 2024; the oldest leave request the one trip.
    await commandData(app, "payroll_create_record_cmd", { data: { orgId, employeeId: me.sessionUser.id, payPeriod: "2024-01", gross: 1500 } });
    await seedCopies(app, "payroll_records", PAY_RECORDS, [], { payPeriod: ["2025-10", "2025-11", "2025-12"] });
    await commandData(app, "payroll_create_leave_request_cmd", { data: { employeeId: me.sessionUser.id, leaveType: "Annual", status: "Pending", days: 2, reason: "Trip to Mutare", submittedDate: "2025-01-01T00:00:00.000Z" } });
    await seedCopies(app, "leave_requests", LEAVE_REQUESTS, [], { status: ["Pending", "Approved", "Rejected"], reason: ["Leave request"], submittedDate: ["2026-01-01T00:00:00.000Z"] });
  });
  after(() => app?.close());

  for (const width of [1280, 420]) {
    it(`counts and searches every cashier transaction, a page drawn, at ${width} px`, async () => {
      await windowWidth(app, width);
      await go(app, "/dashboard");
      await go(app, "/cashier");
      await app.waitForText(`${MANY} payments in view`);
      assert.equal(await count(app, '[data-testid="cashier-row"]'), 50);
      const search = await app.session.findElement(By.css('input[placeholder="Search reference, type, description…"]'));
      await search.sendKeys("Counter sale 129");
      await app.waitForText("1 payment in view");
      assert.equal(await count(app, '[data-testid="cashier-row"]'), 1);
      await snap(app, `long-cashier-${width}`);
      await search.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
      await app.waitForText(`${MANY} payments in view`);
    });

    it(`draws a page of member cards at ${width} px`, async () => {
      await windowWidth(app, width);
      await go(app, "/admin");
      // At 420 px the row of tabs scrolls: brought along to Members first, as a person swipes it.
      await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'center' })", await byTestId(app, "admin-tab-members"));
      await press(app, "admin-tab-members");
      await byTestId(app, "members-pager");
      assert.equal(await count(app, '[data-testid="member-card"]'), 25);
      await app.waitForText(`${MANY} Members`);
      await snap(app, `long-members-${width}`);
    });
  }

  for (const width of [1280, 420]) {
    it(`counts every pay record and leave request and finds the oldest at ${width} px`, async () => {
      await windowWidth(app, width);
      await go(app, "/payroll");
      await app.waitForText(`Records (${PAY_RECORDS})`);
      assert.match(await app.script("return document.body.innerText"), new RegExp(`Records\\s+${PAY_RECORDS}\\b`));
      await clickText(app, `Records (${PAY_RECORDS})`, "button");
      assert.equal(await count(app, '[data-testid="payroll-row"]'), 25);
      await usePager(app, "payroll-pager", `1–25 of ${PAY_RECORDS}`, `26–50 of ${PAY_RECORDS}`);
      await typeInView(app, "payroll-search", "2024-01");
      await app.session.wait(async () => (await count(app, '[data-testid="payroll-row"]')) === 1, 20_000, "the oldest record found");
      await snap(app, `long-payroll-${width}`);
      await go(app, "/hr");
      await app.waitForText(`${PAY_RECORDS} runs`);
      const hr = await app.script("return document.body.innerText");
      assert.match(hr, new RegExp(`${PAY_RECORDS} runs`));
      assert.match(hr, new RegExp(`Pending leave\\s+${Math.ceil(LEAVE_REQUESTS / 3)}\\b`));
      await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'center' })", await tabButton(app, `Leave (${LEAVE_REQUESTS})`));
      await clickText(app, `Leave (${LEAVE_REQUESTS})`, "button");
      assert.equal(await count(app, '[data-testid="hr-leave-row"]'), 25);
      await usePager(app, "hr-leave-pager", `1–25 of ${LEAVE_REQUESTS}`, `26–50 of ${LEAVE_REQUESTS}`);
      await typeInView(app, "hr-leave-search", "mutare   TRIP");
      await app.session.wait(async () => (await count(app, '[data-testid="hr-leave-row"]')) === 1, 20_000, "the oldest request found");
      await typeInView(app, "hr-leave-search", "Mutare Harare");
      await app.waitForText("No leave requests match “Mutare Harare”.");
      await snap(app, `long-leave-${width}`);
    });
  }

  it("counts every ticket and pages a tab's tickets", async () => {
    await windowWidth(app, 1280);
    await go(app, "/helpdesk");
    await byTestId(app, "tickets-pager");
    const figures = await app.script("return document.body.innerText");
    assert.match(figures, new RegExp(`Total Tickets\\s+${MANY}`));
    await snap(app, "long-tickets-1280");
  });

  it("finds a supplier far down the list in the purchase order's picker", async () => {
    await windowWidth(app, 1280);
    await go(app, "/procurement");
    await app.waitForText(`Suppliers (${MANY})`);
    await clickButton(app, "New PO");
    const picker = await app.session.findElement(By.css('[data-testid="po-supplier"] input'));
    await picker.click();
    await picker.sendKeys("Harare Steel 12");
    await app.session.wait(async () => (await app.script("return [...document.querySelectorAll('li[role=option]')].map((o) => o.textContent).join('|')")) === "Harare Steel 112|Harare Steel 12|Harare Steel 120|Harare Steel 121|Harare Steel 122|Harare Steel 123|Harare Steel 124|Harare Steel 125|Harare Steel 126|Harare Steel 127|Harare Steel 128|Harare Steel 129", 20_000, "the suppliers found");
    await clickText(app, "Harare Steel 125", "li");
    assert.equal(await app.script("return document.querySelector('[data-testid=po-vendor]').value"), "Harare Steel 125");
    await snap(app, "long-po-supplier-1280");
  });
});
