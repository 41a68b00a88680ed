// Journeys a new owner makes on a first day: a ticket raised, moved on and
// answered and an article written on the helpdesk, an asset handed out and
// back on the IT page, a supplier's details, the quick converter's answer,
// the side menu, people named by name, and the printed receipt's place on
// the page; each at the wide and the narrow width.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";
import { choose, clickButton, clickText, fill, go, invokeOk, menuEntries, signUpOwner, waitForContent } from "./people.mjs";

const tari = { firstName: "Tari", lastName: "Trust", email: "tari@trust.example", username: "tari", password: "trust-pass-1", company: "Trust Co" };

async function settle(app) {
  await app.session.wait(async () => !(await app.script("return !!document.querySelector('.MuiDialog-root, [role=listbox], .MuiPopover-root')")), 10_000, "overlays closed");
  await app.session.sleep(200);
}

/** Screenshots at 1280 x 800 and at 420 px wide, back to the wide window after. */
async function widths(app, name) {
  const win = app.session.manage().window();
  await app.screenshot(`trust-${name}-wide`).catch((e) => console.log(`screenshot ${name} not taken: ${e.message}`));
  await win.setRect({ width: 420, height: 800 });
  await app.session.sleep(500);
  await app.screenshot(`trust-${name}-narrow`).catch((e) => console.log(`screenshot ${name} not taken: ${e.message}`));
  await win.setRect({ width: 1280, height: 800 });
  await app.session.sleep(300);
}

describe("a first day's journeys", () => {
  let app;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, tari);
  });

  after(async () => {
    await app?.close();
  });

  it("leaves logs and notifications out of the side menu and names people by name", async () => {
    await app.session.wait(async () => (await menuEntries(app)).length > 0, 20_000, "side menu");
    await clickText(app, "Admin & insights");
    await app.session.wait(async () => (await menuEntries(app)).includes("Reports & analytics"), 20_000, "admin section open");
    const entries = await menuEntries(app);
    assert.ok(!entries.includes("Logs") && !entries.includes("Notifications"), entries.join(", "));
    await go(app, "/hr");
    await clickText(app, "Employees (1)", "button[@role='tab']");
    await app.session.wait(async () => (await app.script("return document.querySelector('table')?.textContent ?? ''")).includes("Tari Trust"), 20_000, "named employee");
    const [member] = await invokeOk(app, "projects_get_org_members_for_tasks_cmd", {});
    assert.equal(member.name, "Tari Trust");
    await widths(app, "hr-employees");
  });

  it("raises a ticket, moves it on and answers it, and writes an article", async () => {
    await go(app, "/helpdesk");
    await clickButton(app, "New Ticket");
    await fill(app, "Subject", "Printer jams");
    await fill(app, "Description", "Jams on every second page.");
    await clickButton(app, "Create Ticket");
    await waitForContent(app, "Ticket created successfully");
    await settle(app);
    await clickButton(app, "Start work");
    await waitForContent(app, "IN PROGRESS");
    await clickButton(app, "Reply");
    await fill(app, "Reply", "New rollers fitted, please try again.");
    await clickButton(app, "Send reply");
    await waitForContent(app, "1 reply");
    await settle(app);
    const [ticket] = await invokeOk(app, "helpdesk_get_tickets_for_current_org_cmd", { limit: null });
    assert.equal(ticket.status, "in_progress");
    assert.deepEqual(ticket.messages.map((m) => m.message), ["Jams on every second page.", "New rollers fitted, please try again."]);
    await widths(app, "helpdesk-tickets");
    await clickText(app, "Knowledge Base", "button[@role='tab']");
    await clickButton(app, "New Article");
    await fill(app, "Title", "Clearing a paper jam");
    await fill(app, "Category", "Printing");
    await fill(app, "Content", "Open the back door and pull the sheet out slowly.");
    await clickButton(app, "Create Article");
    await waitForContent(app, "Open the back door and pull the sheet out slowly.");
    await settle(app);
    await widths(app, "helpdesk-articles");
  });

  it("hands an asset to a member and takes it back", async () => {
    await invokeOk(app, "assets_create_asset_cmd", { data: { tag: "ASSET-001", type: "Laptop", status: "active" } });
    await go(app, "/it");
    await clickText(app, "Asset Management", "button[@role='tab']");
    await waitForContent(app, "Not assigned");
    await clickButton(app, "Assign");
    await choose(app, "Member", "Tari Trust");
    await clickButton(app, "Assign asset");
    await waitForContent(app, "Held by Tari Trust");
    await settle(app);
    await widths(app, "it-assigned");
    await clickButton(app, "Return");
    await waitForContent(app, "Asset returned");
    await waitForContent(app, "Not assigned");
    const [asset] = await invokeOk(app, "assets_get_assets_for_current_org_cmd", { limit: null });
    assert.equal(asset.assignedToUserId, null);
  });

  it("shows a supplier's details from its menu", async () => {
    await invokeOk(app, "inventory_create_supplier_cmd", {
      data: { name: "Harare Paper Supplies", contactEmail: "orders@hararepaper.example", contactPhone: "+263 77 123 4567", address: "12 Samora Machel Ave", city: "Harare", country: "Zimbabwe", website: "hararepaper.example", contactPerson: "Rudo Dube", notes: "Delivers on Tuesdays", status: "active" },
    });
    await go(app, "/inventory");
    await clickText(app, "Suppliers", "button[@role='tab']");
    await waitForContent(app, "Harare Paper Supplies");
    await (await app.find('[aria-label="Supplier actions"]')).click();
    await clickText(app, "View Details", "li");
    const details = await app.session.wait(() => app.script("return document.querySelector('[data-testid=supplier-details]')?.textContent ?? ''"), 20_000, "details");
    for (const part of ["Email", "orders@hararepaper.example", "Harare", "Zimbabwe", "Contact Person", "Rudo Dube", "Delivers on Tuesdays"]) assert.ok(details.includes(part), part);
    await widths(app, "supplier-details");
    await clickButton(app, "Close");
    await settle(app);
  });

  it("answers the quick converter in one line", async () => {
    // EUR is among the currencies every organisation starts with.
    await invokeOk(app, "currencies_update_exchange_rates_cmd", { rates: { USD: 1, EUR: 0.92 }, base: null });
    await go(app, "/currency");
    await clickButton(app, "Convert");
    const line = await app.session.wait(() => app.script("return document.querySelector('[data-testid=fx-quick-result]')?.textContent ?? ''"), 20_000, "result line");
    assert.equal(line, "1000 USD = €920.00");
    assert.equal(await app.script("return document.querySelector('[data-testid=fx-quick-result] strong')?.textContent"), "€920.00");
    await widths(app, "currency-quick");
  });

  it("prints a receipt at the top left of the page, at full width", async () => {
    await invokeOk(app, "finance_create_cashier_transaction_cmd", {
      data: { type: "sale", amount: 12.5, accountCategoryId: "cash", accountCategory: "Cash", paymentTypeId: "general-sale", paymentType: "General Sale", description: "Counter sale" },
    });
    await go(app, "/cashier");
    await clickText(app, "Counter sale");
    await clickButton(app, "View receipt");
    await app.find("[data-testid=receipt-view]");
    // The print rules, applied to the screen: where the printed sheet goes.
    const place = await app.script(`
      const rules = document.querySelector('style[data-receipt-print]').textContent.replace('@media print', '@media all');
      const s = document.createElement('style'); s.id = 'as-printed'; s.textContent = rules; document.head.appendChild(s);
      const r = document.querySelector('.receipt-print-area').getBoundingClientRect();
      return { left: r.left, top: r.top + window.scrollY, width: r.width, page: document.documentElement.clientWidth, body: getComputedStyle(document.body).backgroundColor };`);
    await app.screenshot("trust-receipt-as-printed").catch(() => {});
    await app.script("document.getElementById('as-printed').remove()");
    assert.equal(Math.round(place.left), 0, JSON.stringify(place));
    assert.equal(Math.round(place.top), 0, JSON.stringify(place));
    assert.ok(place.width >= place.page - 1, JSON.stringify(place));
    assert.equal(place.body, "rgb(255, 255, 255)");
  });
});
