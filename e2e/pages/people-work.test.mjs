// People and projects in the real window: a member joins and shows on the HR
// page, a payroll record keeps its Zimbabwe deductions across a reload, the
// member's own leave request is approved by the owner (the request telling
// who filed and who decided it), the employee list is exported, the owner
// decides the leave they entered for the member and deletes it once the page
// has asked (an entry of the trail naming the member), and a project's
// tasks move across the work board by drag and drop before a column is
// renamed and another deleted with its tasks moved.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { openApp } from "../lib/harness.mjs";
import { choose, clickText, go, narrow, ownerWithJoiner, press, signInFromPicker, signOut, textOf, type, waitForPath } from "./people.mjs";

const owner = { firstName: "Rudo", lastName: "Moyo", email: "rudo@works.example", username: "rudo", password: "owner-pass-1", company: "Harare Works" };
const member = { firstName: "Tafara", lastName: "Ncube", email: "tafara@works.example", username: "tafara", password: "member-pass-1" };

/** Waits until the page has finished its reload (its spinner is gone). */
async function settled(app) {
  await app.session.wait(async () => app.script("return !document.querySelector('[data-testid=page-loading]')"), 20_000, "page loaded");
}

/** A button press that tries again when a reload replaced the button under the pointer. */
async function tap(app, label, tag = "button") {
  for (let attempt = 0; ; attempt++) {
    try {
      await settled(app);
      return await clickText(app, label, tag);
    } catch (e) {
      if (e?.name !== "StaleElementReferenceError" || attempt >= 3) throw e;
    }
  }
}

async function ok(app, command, args = {}) {
  const r = await app.invoke(command, args);
  assert.equal(r.ok, true, JSON.stringify(r));
  assert.equal(r.value.success, true, JSON.stringify(r.value));
  return r.value.data;
}

/** The drag and drop a person makes, as HTML drag events carrying the card's id. */
async function dragCard(app, cardId, columnId) {
  await app.script(
    `const [cardId, columnId] = arguments;
     const card = document.querySelector('[data-card-id="' + cardId + '"]');
     const column = document.querySelector('[data-testid="kanban-column-' + columnId + '"]');
     const data = new DataTransfer();
     const fire = (el, type) => el.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
     fire(card, 'dragstart'); fire(column, 'dragenter'); fire(column, 'dragover'); fire(column, 'drop'); fire(card, 'dragend');
     return data.getData('text/kanban-item');`,
    cardId,
    columnId,
  );
}

const columnCards = (app, columnId) =>
  app.script(
    "return [...document.querySelectorAll('[data-testid=\"kanban-column-' + arguments[0] + '\"] [data-testid=kanban-card]')].map((c) => c.dataset.cardId)",
    columnId,
  );

describe("people and projects", () => {
  let app;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await ownerWithJoiner(app, owner, member);
  });

  after(async () => {
    await app?.close();
  });

  it("shows an approved member on the HR page", async () => {
    await go(app, "/admin");
    await press(app, "admin-tab-join");
    await app.waitForText(member.email);
    await tap(app, "Approve");
    await app.waitForText("Join request approved successfully");
    await go(app, "/hr");
    await app.waitForText("HR & Payroll");
    await tap(app, "Employees (2)");
    await app.waitForText(member.email);
    await app.screenshot("people-hr-employees");
    await narrow(app, "people-hr-employees-narrow");
  });

  it("keeps a payroll record's Zimbabwe deductions across a reload", async () => {
    await go(app, "/payroll");
    await app.waitForText("Process pay runs");
    await tap(app, "New record");
    await choose(app, "Employee", `${member.firstName} ${member.lastName}`);
    await type(app, "payroll-gross", "0");
    await tap(app, "Create");
    await app.waitForText("Gross pay must be above 0");
    await type(app, "payroll-gross", "1500");
    // One net: the one the record is stored with, its deductions those of the gross.
    await app.waitForText("Net pay: $1,092.55");
    assert.equal(await app.script("return document.querySelector('[data-testid=payroll-tax]').disabled"), true);
    assert.match(await textOf(app, '[data-testid="payroll-zw-preview"]'), /PAYE \$365\.00, AIDS levy \$10\.95, NSSA \$31\.50/);
    await app.screenshot("people-payroll-dialog");
    await tap(app, "Create");
    await app.waitForText("Payroll record created");
    await app.session.navigate().refresh();
    await app.waitForText("Process pay runs");
    await tap(app, "Records (1)");
    await app.waitForText("$1,092.55");
    const deductions = await app.text('[data-testid="payroll-row-deductions"]');
    assert.equal(deductions, "$407.45");
    await app.screenshot("people-payroll-records");
    await narrow(app, "people-payroll-records-narrow", '[data-testid="payroll-records"]');
    const records = await ok(app, "payroll_get_records_for_current_org_cmd", { limit: 500 });
    assert.equal(records[0].zwPaye, 365);
    assert.equal(records[0].net, records[0].netPay);
  });

  it("approves the leave a member asked for and exports the employee list", async () => {
    // The member, given the HR module, asks for leave; the owner decides it.
    const members = await ok(app, "users_get_members_cmd");
    const tafara = members.find((m) => m.email === member.email);
    await ok(app, "admin_update_user_modules_cmd", { input: { userId: tafara.id ?? tafara._id, allowedModules: ["hr"] } });
    await signOut(app);
    await signInFromPicker(app, member);
    await waitForPath(app, "/dashboard");
    await go(app, "/hr");
    await app.waitForText("HR & Payroll");
    await tap(app, "Request leave");
    await choose(app, "Employee", `${member.firstName} ${member.lastName}`);
    await tap(app, "Submit");
    await app.waitForText("Leave request submitted");
    await tap(app, "Leave (1)");
    await app.waitForText("Another member decides your leave");
    // Pay is for those who may open /payroll: none of it shows to this member.
    const page = await textOf(app, '[data-testid="hr-page"]');
    assert.ok(!/Gross payroll|Net paid|Employer cost/.test(page), page);
    await app.screenshot("people-hr-member-leave");
    await narrow(app, "people-hr-member-leave-narrow", '[data-testid="hr-leave"]');
    await signOut(app);
    await signInFromPicker(app, owner);
    await waitForPath(app, "/dashboard");
    await go(app, "/hr");
    await app.waitForText("HR & Payroll");
    await tap(app, "Leave (1)");
    await app.waitForText("Pending");
    await tap(app, "Approve");
    await app.waitForText("Leave approved");
    await app.session.wait(async () => (await textOf(app, '[data-testid="hr-leave-status"]')) === "Approved", 10_000, "approved chip");
    assert.equal(await textOf(app, '[data-testid="hr-leave-filed"]'), `Filed by ${member.firstName} ${member.lastName}`);
    assert.equal(await textOf(app, '[data-testid="hr-leave-decided"]'), `by ${owner.firstName} ${owner.lastName}`);
    await app.screenshot("people-hr-leave-approved");
    await narrow(app, "people-hr-leave-approved-narrow", '[data-testid="hr-leave"]');
    await tap(app, "Export CSV");
    const [file] = await app.waitForDownload((n) => /^employees-\d{4}-\d{2}-\d{2}\.csv$/.test(n));
    const csv = readFileSync(join(app.dirs.downloads, file), "utf8").split("\n");
    assert.equal(csv[0], '"Name","Email","Role","Department"');
    assert.ok(csv.some((l) => l.startsWith('"Tafara Ncube","tafara@works.example","user"')), csv.join("|"));
  });

  it("lets the owner decide the leave they entered for a member, and deletes a request only once asked", async () => {
    // The owner enters the member's leave and may decide it: the member did not file it.
    await tap(app, "Request leave");
    await choose(app, "Employee", `${member.firstName} ${member.lastName}`);
    await tap(app, "Submit");
    await app.waitForText("Leave request submitted");
    await tap(app, "Leave (2)");
    await tap(app, "Approve");
    await app.waitForText("Leave approved");
    await app.session.wait(async () => (await app.script(
      "return [...document.querySelectorAll('[data-testid=hr-leave-status]')].map((c) => c.textContent).join(' ')")) === "Approved Approved",
    10_000, "both requests approved");

    // A deletion is asked for first; "No" keeps the request.
    await tap(app, "Delete");
    await app.waitForText(`Delete the leave request of ${member.firstName} ${member.lastName}? This cannot be undone.`);
    await app.screenshot("people-hr-leave-delete-asked");
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    await app.screenshot("people-hr-leave-delete-asked-narrow");
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await tap(app, "No");
    assert.equal((await ok(app, "payroll_get_leave_requests_for_current_org_cmd")).length, 2);
    await tap(app, "Delete");
    await tap(app, "Yes");
    await app.waitForText("Leave request deleted");
    await app.waitForText("Leave (1)");
    const logs = (await app.invoke("read_collection", { collection: "audit_logs" })).value;
    const deleted = logs.filter((e) => e.action === "Leave request deleted");
    assert.equal(deleted.length, 1, JSON.stringify(logs.map((e) => e.action)));
    assert.equal(deleted[0].subjectName, `${member.firstName} ${member.lastName}`);
  });

  it("moves a project's tasks across the board by drag and drop", async () => {
    await go(app, "/tasks");
    await app.waitForText("Projects & Tasks");
    await tap(app, "New project");
    await type(app, "project-name", "Borehole");
    await tap(app, "Create");
    await app.waitForText("Project created");
    for (const name of ["Survey the site", "Drill"]) {
      await tap(app, "New task");
      await type(app, "task-name", name);
      await choose(app, "Project", "Borehole");
      await tap(app, "Create");
      await app.waitForText("Task created");
    }
    const tasks = await ok(app, "projects_get_tasks_for_current_org_cmd", { limit: 300 });
    const ids = Object.fromEntries(tasks.map((t) => [t.name, t.taskId]));
    await tap(app, "Board");
    await app.waitForText("Kanban boards");
    await dragCard(app, ids["Survey the site"], "in_progress");
    await app.session.wait(async () => (await columnCards(app, "in_progress")).includes(ids["Survey the site"]), 10_000, "card moved");
    await dragCard(app, ids.Drill, "review");
    await app.session.wait(async () => (await columnCards(app, "review")).includes(ids.Drill), 10_000, "second card moved");
    const stored = await ok(app, "projects_get_task_cmd", { taskId: ids.Drill });
    assert.equal(stored.status, "review");
    await app.screenshot("people-board-moved");
    await narrow(app, "people-board-narrow", '[data-testid="kanban-board"]');
  });

  it("renames a column and deletes another, its tasks moved first", async () => {
    await tap(app, "Configure columns");
    await app.waitForText("Task board columns");
    await type(app, "column-name-todo", "Backlog");
    await (await app.find('[data-testid="column-delete-review"]')).click();
    await app.waitForText("Move 1 item(s) before deleting this column");
    await choose(app, "Move to", "Done");
    await tap(app, "Confirm");
    await app.screenshot("people-columns-editor");
    await tap(app, "Save columns");
    await app.waitForText("Board columns saved");
    const board = await ok(app, "projects_get_work_board_config_cmd");
    assert.deepEqual(board.taskColumns.map((c) => [c.id, c.label]), [["todo", "Backlog"], ["in_progress", "In progress"], ["done", "Done"]]);
    const tasks = await ok(app, "projects_get_tasks_for_current_org_cmd", { limit: 300 });
    assert.deepEqual(tasks.map((t) => t.status).sort(), ["done", "in_progress"]);
    await app.waitForText("Backlog");
    await app.screenshot("people-board-columns-saved");
  });

  it("exports the tasks as CSV", async () => {
    await tap(app, "Tasks (2)");
    await app.waitForText("Survey the site");
    await tap(app, "Export CSV");
    const [file] = await app.waitForDownload((n) => /^tasks-\d{4}-\d{2}-\d{2}\.csv$/.test(n));
    const csv = readFileSync(join(app.dirs.downloads, file), "utf8").split("\n");
    assert.equal(csv[0], '"Task","Project","Assignee","Status","Priority","Due"');
    assert.equal(csv.length, 3);
    assert.ok(csv.every((l) => l.split('","').length === 6), csv.join("|"));
    await app.screenshot("people-tasks-table");
  });
});
