// The service desk in the real window: contacts and a deal pipeline, a
// ticket raised, answered and assigned, an article searched, an asset added
// and assigned, and the audit trail filtered and exported.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { openApp } from "../lib/harness.mjs";
import { clickButton, clickText, field, fill, go, invokeOk, signUpOwner, waitForContent } from "./people.mjs";

const dee = { firstName: "Dee", lastName: "Desk", email: "dee@desk.example", username: "dee", password: "desk-pass-1", company: "Desk Co" };

async function choose(app, label, option) {
  if (process.env.DESK_TRACE) console.log("choose", label);
  await (await field(app, label)).click();
  await clickText(app, option, "li");
  await app.session.wait(async () => !(await app.script("return !!document.querySelector('[role=listbox]')")), 10_000, "menu closed");
  await app.session.sleep(300);
}

/** A screenshot at the full width; a capture the window never delivers is reported, not fatal. */
async function both(app, name) {
  await app.screenshot(`${name}-wide`).catch((e) => console.log(`screenshot ${name} not taken: ${e.message}`));
}

/** Waits until no dialog or menu is left over the page (their fade-out catches clicks). */
async function settle(app) {
  await app.session.wait(async () => !(await app.script("return !!document.querySelector('.MuiDialog-root, [role=listbox]')")), 10_000, "overlays closed");
  await app.session.sleep(200);
}

/** A journey that leaves a screenshot of the window when it fails. */
function journey(name, fn) {
  return async () => {
    try {
      await fn();
    } catch (e) {
      await globalThis.deskApp?.screenshot(`desk-failed-${name}`).catch(() => {});
      throw e;
    }
  };
}

describe("service desk pages", () => {
  let app;
  let me;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    globalThis.deskApp = app;
    await signUpOwner(app, dee);
    me = (await app.invoke("auth_get_current_user")).value?.user?.id;
  });

  after(async () => {
    await app?.close();
  });

  it("keeps contacts and a deal pipeline", journey("keeps-pipeline", async () => {
    await go(app, "/crm");
    await waitForContent(app, "CRM & Clients");
    await waitForContent(app, "No deals yet — add a deal to your pipeline.");
    await clickButton(app, "New contact");
    await fill(app, "Name", "Ann Moyo");
    await fill(app, "Company", "Acme Ltd");
    await fill(app, "Email", "ann@acme.example");
    await clickButton(app, "Create");
    await waitForContent(app, "Contact created");
    await settle(app);
    await clickButton(app, "New deal");
    await choose(app, "Contact", "Ann Moyo · Acme Ltd");
    await fill(app, "Deal name", "Fleet renewal");
    await fill(app, "Value (USD)", "12500");
    await choose(app, "Stage", "Won");
    await clickButton(app, "Add deal");
    await waitForContent(app, "Deal added");
    await settle(app);
    await clickButton(app, "New deal");
    await choose(app, "Contact", "Ann Moyo · Acme Ltd");
    await fill(app, "Deal name", "Support plan");
    await fill(app, "Value (USD)", "3000");
    await clickButton(app, "Add deal");
    await waitForContent(app, "Pipeline (2)");
    await app.session.wait(async () => /\$3,000[\s\S]*\$12,500[\s\S]*50%/.test(await app.script("return document.body.textContent")), 20_000, "figures");
    await both(app, "desk-crm-overview");
    await clickText(app, "Pipeline (2)", "button[@role='tab']");
    await waitForContent(app, "Fleet renewal");
    await both(app, "desk-crm-pipeline");
    const contacts = await invokeOk(app, "crm_get_contacts_for_current_org_cmd", { limit: 500 });
    assert.deepEqual(contacts[0].deals.map((d) => d.stage), ["won", "lead"]);
  }));

  it("raises a ticket that is answered and assigned", journey("raises-assigned", async () => {
    await go(app, "/it");
    await clickText(app, "Support Tickets", "button[@role='tab']");
    await clickButton(app, "New Ticket");
    await fill(app, "Subject", "VPN keeps dropping");
    await choose(app, "Priority", "High");
    await fill(app, "Description", "Drops every ten minutes since Monday.");
    await clickButton(app, "Create Ticket");
    await waitForContent(app, "Ticket created successfully");
    await settle(app);
    const [ticket] = await invokeOk(app, "helpdesk_get_tickets_for_current_org_cmd", { limit: null });
    assert.equal(ticket.createdBy, me);
    await invokeOk(app, "helpdesk_add_message_to_ticket_cmd", { ticketId: ticket._id, message: { message: "Router replaced.", userId: "x", timestamp: new Date().toISOString() } });
    const answered = await invokeOk(app, "helpdesk_update_ticket_cmd", { ticketId: ticket._id, data: { status: "in_progress" } });
    assert.deepEqual(answered.messages.map((m) => m.userId), [me, me]);
    await go(app, "/helpdesk");
    await waitForContent(app, "VPN keeps dropping");
    await waitForContent(app, "IN PROGRESS");
    // Assigned in the ticket's dialog, to the member by their account, then to no one, then again.
    const assignedTo = async () => (await invokeOk(app, "helpdesk_get_ticket_cmd", { ticketId: ticket._id })).assignedTo;
    await clickButton(app, "Assign");
    await waitForContent(app, "No one is assigned yet");
    await choose(app, "Assigned to", "Dee Desk");
    await waitForContent(app, "Assigned to Dee Desk");
    assert.equal(await assignedTo(), me);
    assert.deepEqual((await invokeOk(app, "helpdesk_get_tickets_by_assigned_cmd", { userId: me })).map((t) => t._id), [ticket._id]);
    await both(app, "desk-helpdesk-assign");
    await choose(app, "Assigned to", "Unassigned");
    await waitForContent(app, "No one is assigned yet");
    assert.equal(await assignedTo(), "");
    assert.deepEqual(await invokeOk(app, "helpdesk_get_tickets_by_assigned_cmd", { userId: me }), []);
    await choose(app, "Assigned to", "Dee Desk");
    await waitForContent(app, "Assigned to Dee Desk");
    await clickButton(app, "Cancel");
    await settle(app);
    await waitForContent(app, "Reassign");
    await waitForContent(app, "Assigned");
    await app.session.sleep(800);
    await both(app, "desk-helpdesk-tickets");
  }));

  it("finds an article by search", journey("finds-search", async () => {
    const org = (await app.invoke("auth_get_current_user")).value?.user?.companyId;
    await invokeOk(app, "knowledge_base_create_article_cmd", { data: { title: "Reset your VPN", category: "Network", content: "<b>Open</b> the client and choose Reset." } });
    await invokeOk(app, "knowledge_base_create_article_cmd", { data: { title: "Printer jams", category: "Hardware", content: "Lift the tray." } });
    await clickText(app, "Knowledge Base", "button[@role='tab']");
    await waitForContent(app, "Printer jams");
    const search = await app.session.wait(() => app.script("return document.querySelector('input[placeholder=\"Search articles...\"]')"), 10_000);
    await search.sendKeys("vpn");
    await app.session.wait(async () => !(await app.text("body")).includes("Printer jams"), 10_000, "search applied");
    await waitForContent(app, "<b>Open</b> the client and choose Reset.");
    await both(app, "desk-helpdesk-articles");
    const [found] = await invokeOk(app, "knowledge_base_search_articles_cmd", { orgId: org, query: "VPN" });
    const viewed = await invokeOk(app, "knowledge_base_get_article_cmd", { articleId: found._id });
    assert.equal(viewed.views, 1);
  }));

  it("adds an asset and assigns it", journey("adds-it", async () => {
    await go(app, "/it");
    await clickText(app, "Asset Management", "button[@role='tab']");
    await clickButton(app, "Add Asset");
    await fill(app, "Asset Tag", "ASSET-001");
    await fill(app, "Type", "Laptop");
    await fill(app, "Serial Number", "SN-42");
    await clickButton(app, "Create Asset");
    await waitForContent(app, "Asset created successfully");
    await settle(app);
    await clickText(app, "ASSET-001");
    await clickText(app, "Details", "button[@role='tab']");
    await waitForContent(app, "Asset Details");
    const [asset] = await invokeOk(app, "assets_get_assets_for_current_org_cmd", { limit: null });
    await invokeOk(app, "assets_assign_asset_to_user_cmd", { assetId: asset._id, userId: me });
    const held = await invokeOk(app, "assets_get_assets_by_user_cmd", { userId: me });
    assert.deepEqual(held.map((a) => a.tag), ["ASSET-001"]);
    await both(app, "desk-it-asset");
    await clickText(app, "Dashboard", "button[@role='tab']");
    await waitForContent(app, "1 active, 0 in maintenance");
    await both(app, "desk-it-dashboard");
  }));

  it("filters the audit trail and exports it", journey("filters-it", async () => {
    for (const [action, resource] of [["Delete user", "user"], ["update", "invoice"], ["create", "contact"]])
      await invokeOk(app, "audit_create_audit_log_cmd", { data: { action, resource } });
    await go(app, "/audit");
    await waitForContent(app, "Audit & Compliance");
    await waitForContent(app, "Activity pulse — last 14 days");
    await both(app, "desk-audit-overview");
    await app.script("[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.startsWith('Activity trail')).click()");
    const search = await app.session.wait(() => app.script("return document.querySelector('input[placeholder=\"Search action, actor, summary…\"]')"), 10_000);
    await search.sendKeys("invoice");
    await app.session.wait(async () => !(await app.text("body")).includes("Delete user"), 10_000, "filter applied");
    await both(app, "desk-audit-trail");
    await clickButton(app, "Export CSV");
    const [name] = await app.waitForDownload((n) => n.startsWith("audit-trail-"));
    assert.match(name, /^audit-trail-\d{4}-\d{2}-\d{2}\.csv$/);
    const lines = readFileSync(join(app.dirs.downloads, name), "utf8").split("\n");
    assert.equal(lines[0], '"Timestamp","Source","Action","Actor","Category","Severity","Summary"');
    assert.equal(lines.length, 2);
    assert.match(lines[1], /^"\d{4}-\d{2}-\d{2} \d{2}:\d{2}","audit_log","update","Dee Desk","Finance","medium","update on invoice"$/);
  }));

  it("counts the pending expenses and files the payroll on the audit page", journey("audit-figures", async () => {
    for (const [amount, status] of [[40, "pending"], [25, "Pending"], [60, "approved"]])
      await invokeOk(app, "finance_create_expense_cmd", { data: { amount, status, category: "Fuel", description: "Trip", date: "2026-12-01" } });
    await invokeOk(app, "payroll_create_record_cmd", { data: { employeeName: "Rudo", payPeriod: "2026-11", gross: 1500 } });
    // The audit page loads once when it opens: open it afresh.
    await go(app, "/crm");
    await waitForContent(app, "CRM & Clients");
    await go(app, "/audit");
    await waitForContent(app, "Activity pulse — last 14 days");
    await app.script("[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.startsWith('Compliance')).click()");
    // Of three expenses two are pending (in any letter case); the payroll
    // record's own expense mirror is approved.
    await waitForContent(app, "2 expense(s) pending approval.");
    await waitForContent(app, "1 payroll record(s) on file.");
    await both(app, "desk-audit-compliance");
    await app.script("[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.startsWith('Payroll filings')).click()");
    await waitForContent(app, "Pay period");
    // The record's own figures (its net and tax as payroll computed them).
    assert.match(await app.text("body"), /Pay period\s*2026-11\s*Records\s*1\s*Net disbursed\s*\$1,092\.55\s*Tax withheld\s*\$375\.95/);
    await both(app, "desk-audit-filings");
  }));

  it("fits a narrow window", journey("narrow-window", async () => {
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    for (const [path, text] of [["/crm", "CRM & Clients"], ["/helpdesk", "Helpdesk & Support"], ["/it", "IT & Systems Management"], ["/audit", "Audit & Compliance"]]) {
      await go(app, path);
      await waitForContent(app, text);
      await app.session.sleep(500);
      await app.screenshot(`desk-${path.slice(1)}-narrow`);
    }
    // The ticket's dialog, its assignee above the messages.
    await go(app, "/helpdesk");
    await clickButton(app, "Reassign");
    await waitForContent(app, "Assigned to Dee Desk");
    await app.session.sleep(500);
    await app.screenshot("desk-helpdesk-assign-narrow");
    await clickButton(app, "Cancel");
    await settle(app);
  }));
});
