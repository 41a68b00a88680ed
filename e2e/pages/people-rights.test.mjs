// Who may do what, and who did it: the owner approves a member and gives
// them modules, pays them once and is asked before paying them again for
// the same period; the audit trail names the owner, never the person paid,
// as the one who acted; the member sees the work board's columns as the
// owner's to configure.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { choose, clickButton, clickText, clickWhenFree, go, invokeOk, narrow, ownerWithJoiner, signInFromPicker, signOut, snap, type, waitForPath } from "./people.mjs";

const owner = { firstName: "Chipo", lastName: "Dube", email: "chipo@rights.example", username: "chipo", password: "owner-pass-2", company: "Rights Ltd" };
const member = { firstName: "Thandi", lastName: "Moyo", email: "thandi@rights.example", username: "thandi", password: "member-pass-2" };
const STEP = 20_000;

async function settled(app) {
  await app.session.wait(async () => app.script("return !document.querySelector('[data-testid=page-loading]')"), STEP, "page loaded");
}

async function newRecord(app, gross) {
  await settled(app);
  await app.session.wait(async () => (await app.script("return document.querySelectorAll('.MuiDialog-root').length")) === 0, STEP, "dialogs closed");
  // A click the engine calls intercepted may still have opened the dialog.
  await clickButton(app, "New record").catch(async (err) => {
    if (!(await app.script("return !!document.querySelector('.MuiDialog-root')"))) throw err;
  });
  await app.waitForText("New payroll record");
  await choose(app, "Employee", `${member.firstName} ${member.lastName}`);
  await type(app, "payroll-period", "2026-12");
  await type(app, "payroll-gross", gross);
}

describe("rights and the audit trail", () => {
  let app;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await ownerWithJoiner(app, owner, member);
    const [request] = await invokeOk(app, "join_requests_get_for_current_org_cmd", {});
    await invokeOk(app, "admin_approve_join_request_cmd", { requestId: request._id });
    const members = await invokeOk(app, "users_get_members_cmd", {});
    const thandi = members.find((m) => m.email === member.email);
    await invokeOk(app, "admin_update_user_modules_cmd", { input: { userId: thandi.id ?? thandi._id, allowedModules: ["tasks", "hr"] } });
  });

  after(() => app?.close());

  it("asks before a second payroll record for one employee and period", async () => {
    await go(app, "/payroll");
    await app.waitForText("Process pay runs");
    await newRecord(app, "1500");
    await app.waitForText("Net pay: $1,092.55");
    await clickButton(app, "Create");
    await app.waitForText("Payroll record created");
    await newRecord(app, "1500");
    await clickButton(app, "Create");
    await app.waitForText(`${member.firstName} ${member.lastName} already has a payroll record for 2026-12. Record another?`);
    await snap(app, "rights-payroll-second-record");
    await narrow(app, "rights-payroll-second-record-narrow");
    // No to the question, then the record's own dialog is closed too.
    const dialogs = await app.session.findElements(By.css(".MuiDialog-root"));
    await (await dialogs[dialogs.length - 1].findElement(By.xpath(".//button[normalize-space(.)='No']"))).click();
    await app.session.wait(async () => (await app.session.findElements(By.css(".MuiDialog-root"))).length === 1, STEP, "the question closed");
    await clickWhenFree(app, async () => {
      const [left] = await app.session.findElements(By.css(".MuiDialog-root"));
      return left.findElement(By.xpath(".//button[normalize-space(.)='Cancel']"));
    });
    await app.session.wait(async () => (await app.session.findElements(By.css(".MuiDialog-root"))).length === 0, STEP, "the dialog closed");
    const records = await invokeOk(app, "payroll_get_records_for_current_org_cmd", { limit: 500 });
    assert.equal(records.length, 1);
    assert.equal(records[0].employeeName, `${member.firstName} ${member.lastName}`);
    const expenses = await invokeOk(app, "finance_get_expenses_by_org_cmd", { orgId: records[0].orgId, range: {} });
    assert.ok(expenses.some((e) => e.description === `Salary — ${member.firstName} ${member.lastName} — 2026-12`), JSON.stringify(expenses.map((e) => e.description)));
  });

  it("names who acted in the audit trail", async () => {
    await go(app, "/audit");
    await clickWhenFree(app, () => app.session.wait(until.elementLocated(By.xpath("//button[@role='tab'][contains(., 'Activity trail')]")), STEP));
    let rows = [];
    await app.session.wait(async () => {
      rows = await app.script(`return [...document.querySelectorAll('tbody tr')].map((r) => [...r.cells].map((c) => c.textContent.trim()))`);
      return rows.some((r) => r[1] === "Payroll record created");
    }, STEP, "the trail's rows").catch((err) => {
      throw new Error(`${err.message}: ${JSON.stringify(rows)}`);
    });
    const row = (action) => rows.find((r) => r[1] === action);
    const who = `${owner.firstName} ${owner.lastName}`;
    for (const action of ["Payroll record created", "Member approved", "Module permissions changed"])
      assert.equal(row(action)?.[2], who, `${action}: ${JSON.stringify(rows)}`);
    assert.ok(!rows.some((r) => r[1] === "Payroll processed"), JSON.stringify(rows));
    await snap(app, "rights-audit-trail");
    await narrow(app, "rights-audit-trail-narrow");
  });

  it("shows a member the board's columns as the owner's to configure", async () => {
    await signOut(app);
    await signInFromPicker(app, member);
    await waitForPath(app, "/dashboard");
    await go(app, "/tasks");
    await app.waitForText("Projects & Tasks");
    await clickText(app, "Board", "button");
    await app.waitForText("The organisation owner configures the columns.");
    assert.equal((await app.session.findElements(By.xpath("//button[normalize-space(.)='Configure columns']"))).length, 0);
    const refused = await app.invoke("projects_save_work_board_config_cmd", { data: { taskColumns: [] } });
    assert.equal(refused.ok, false);
    assert.equal(refused.error, "Only the organisation owner can perform this action");
    await snap(app, "rights-board-member");
    await narrow(app, "rights-board-member-narrow");
  });
});
