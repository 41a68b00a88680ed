// A school's first day on /school: the display name saved, the primary
// classes filled from the starter templates, two learners enrolled, a fee
// taken at the cashier, and the learner's balance and the dashboard figures
// that follow, a refund netted against them; then the same screens at a
// phone's width.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";
import { clickButton, go, signUpOwner, textOf, type } from "./people.mjs";
import { enrol, openTab, waitForCount } from "./steps.mjs";

const head = { firstName: "Rudo", lastName: "Head", email: "rudo@hill.example", username: "rudo", password: "s3cret-pass", company: "Hill School" };

describe("school page", () => {
  let app;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await signUpOwner(app, head);
    await go(app, "/school");
  });

  after(async () => {
    await app?.close();
  });

  it("opens on an empty dashboard titled by the levels", async () => {
    await app.waitForText("overview across primary, high school, and tertiary where enabled.");
    assert.equal(await textOf(app, '[data-testid="school-title"]'), "Primary · High school · Tertiary");
    assert.equal(await textOf(app, '[data-testid="stat-Total students"]'), "0");
    await app.screenshot("school-dashboard-empty");
  });

  it("saves the display name and the title follows", async () => {
    await openTab(app, "Settings");
    await type(app, "institution-name", "Hill Academy");
    await clickButton(app, "Save settings");
    await app.waitForText("Settings saved.");
    await app.screenshot("school-settings-saved");
    await app.session.wait(async () => (await textOf(app, '[data-testid="school-title"]')) === "Hill Academy", 20_000, "title");
  });

  it("fills the primary classes from the starter templates", async () => {
    await openTab(app, "Classes");
    await app.waitForText("No classes for Primary yet. Use starter templates or add manually.");
    await clickButton(app, "Add Primary school starter classes");
    await waitForCount(app, '[data-testid="class-row"]', 7);
    assert.match(await app.text('[data-testid="class-rows"]'), /Grade 1 Blue\s*Grade 1\s*\$350\.00/);
    await app.screenshot("school-classes-from-templates");
  });

  it("enrols two learners with student numbers", async () => {
    await openTab(app, "Students");
    await app.waitForText("No students yet. Add your first enrolment.");
    await enrol(app, "Tariro", "Moyo", "Grade 1 Blue");
    await enrol(app, "Farai", "Banda", "Grade 2 Blue", "school-enrol-dialog");
    await waitForCount(app, '[data-testid="student-row"]', 2);
    const rows = await textOf(app, '[data-testid="student-rows"]');
    assert.match(rows, /ST\d{6}[A-Z]/);
    assert.match(rows, /\$350\.00 left/);
    await app.screenshot("school-students-enrolled");
    // The search goes to the back end: a learner's first name in capitals
    // with blanks around it, then nothing found, then every learner again.
    await type(app, "student-search", "  TARIRO ");
    await waitForCount(app, '[data-testid="student-row"]', 1);
    assert.match(await textOf(app, '[data-testid="student-rows"]'), /Tariro Moyo/);
    // Its words in any order and spacing find the learner; a search that
    // finds nobody says so, never that there are no students.
    for (const typed of ["Tariro  Moyo", "Moyo Tariro"]) {
      await type(app, "student-search", typed);
      await waitForCount(app, '[data-testid="student-row"]', 1);
      assert.match(await textOf(app, '[data-testid="student-rows"]'), /Tariro Moyo/);
    }
    await type(app, "student-search", "nobody");
    await app.waitForText("No students match “nobody”.");
    await app.screenshot("school-students-none-match");
    await type(app, "student-search", "");
    await waitForCount(app, '[data-testid="student-row"]', 2);
  });

  it("shows a fee taken at the cashier in the balance, the dashboard and the fee payments", async () => {
    const students = await app.invoke("school_get_students_cmd", { filters: null });
    const tariro = students.value.data.find((s) => s.firstName === "Tariro");
    const fee = await app.invoke("finance_create_cashier_transaction_cmd", {
      data: { type: "sale", amount: 200, paymentTypeId: "tuition-fees", paymentType: "Tuition fees", studentId: tariro._id,
              studentName: "Tariro Moyo", studentNumber: tariro.studentNumber, className: tariro.className, reference: "RCPT-1" },
    });
    assert.equal(fee.value.data.termFeesRemaining, 150);

    await openTab(app, "Dashboard");
    await openTab(app, "Students");
    await app.waitForText("$150.00 left");
    assert.match(await app.text('[data-testid="student-rows"]'), /57% paid/);
    await app.screenshot("school-student-balance");

    await openTab(app, "Dashboard");
    await app.session.wait(async () => (await textOf(app, '[data-testid="stat-Fees this month"]')) === "$200.00", 20_000, "fees");
    assert.equal(await textOf(app, '[data-testid="stat-Total students"]'), "2");
    assert.match(await textOf(app, '[data-testid="fee-collections"]'), /^1 school-related cashier transactions recorded/);
    assert.match(await textOf(app, '[data-testid="level-row-primary"]'), /2 learners · 7 classes/);
    await app.screenshot("school-dashboard-figures");

    await openTab(app, "Fee payments");
    await app.waitForText("Total collected: $200.00");
    assert.match(await app.text('[data-testid="fee-rows"]'), /Tariro Moyo[\s\S]*Grade 1 Blue[\s\S]*RCPT-1[\s\S]*\$200\.00/);
    await app.screenshot("school-fee-payments");
  });

  it("nets a refund at the cashier against the paid figure and the takings", async () => {
    const students = await app.invoke("school_get_students_cmd", { filters: null });
    const tariro = students.value.data.find((s) => s.firstName === "Tariro");
    const refund = await app.invoke("finance_create_cashier_transaction_cmd", {
      data: { type: "refund", amount: 50, paymentTypeId: "tuition-fees", paymentType: "Tuition fees", studentId: tariro._id,
              studentName: "Tariro Moyo", studentNumber: tariro.studentNumber, className: tariro.className, reference: "RF-1" },
    });
    assert.equal(refund.value.data.termFeesPaid, 150);
    await openTab(app, "Dashboard");
    await openTab(app, "Fee payments");
    await app.waitForText("Total collected: $150.00");
    assert.match(await textOf(app, '[data-testid="fee-rows"]'), /RF-1-\$50\.00/);
    await openTab(app, "Students");
    await app.waitForText("$200.00 left");
  });

  it("fits a narrow window", async () => {
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    await openTab(app, "Dashboard");
    await openTab(app, "Students");
    await app.waitForText("$200.00 left");
    await app.script("document.querySelector('[data-testid=student-rows]').scrollIntoView({block: 'center'})");
    await app.screenshot("school-students-narrow");
    await openTab(app, "Dashboard");
    await app.waitForText("Enrolment by level");
    await app.script("document.querySelector('[data-testid=stat-Active]').scrollIntoView({block: 'start'})");
    await app.screenshot("school-dashboard-narrow");
    const overflow = await app.script("return document.documentElement.scrollWidth - document.documentElement.clientWidth");
    assert.ok(overflow <= 1, `the page scrolls sideways by ${overflow}px`);
  });
});
