// Lists at a real office's size in the real window, at 1280x800 and 420 px:
// the figures count every record and a search finds a record far beyond the
// newest few hundred (tasks, contacts, the till's orders, a student by full
// name) and the till's history pages at both widths; the helpdesk's reply shows the ticket's messages; the knowledge
// base's search keeps what is typed after select-all and delete; a sale made
// before the fiscal device is registered says it waits for the device.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By, Key, until } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { byTestId, clickButton, clickText, commandData, go, invokeOk, signUpOwner, snap, type, usePager, waitForContent, windowWidth } from "./people.mjs";
import { openTab } from "./steps.mjs";

const owner = { firstName: "Lia", lastName: "Lists", email: "lia@lists.example", username: "lia", password: "lists-pass-1", company: "Lists Co" };
const WIDTHS = [[1280, "wide"], [420, "narrow"]];
const pad = (n, w) => String(n).padStart(w, "0");
const minutesAgo = (i) => new Date(Date.UTC(2026, 2, 1) - i * 60_000).toISOString();

/** Runs `step` at each width (the window resized, the route opened afresh) and takes its screenshot. */
async function atBothWidths(app, name, step) {
  for (const [width, label] of WIDTHS) {
    await windowWidth(app, width);
    await step(width);
    await snap(app, `lists-${name}-${label}`);
  }
  await windowWidth(app, 1280);
}

/** Replaces a collection with the raw store command (it answers a bare value). */
async function writeCollection(app, collection, docs) {
  const r = await app.invoke("write_collection", { collection, docs });
  assert.equal(r.ok, true, JSON.stringify(r).slice(0, 300));
}

/**
 * The search field of `placeholder`, once it can take keys; `keys` are sent
 * each in a call of its own, as a person's come (within one call the driver
 * keeps Control held after a chord, so the letters after it would type
 * nothing), a call the field refuses while it settles tried again.
 */
async function searchField(app, placeholder, ...keys) {
  const css = `input[placeholder="${placeholder}"]`;
  const field = await app.session.wait(async () => {
    const el = await app.session.findElement(By.css(css)).catch(() => null);
    return el && (await el.isDisplayed()) && (await el.isEnabled()) ? el : null;
  }, 20_000, placeholder);
  for (const k of keys)
    await app.session.wait(async () => {
      try {
        await field.sendKeys(k);
        return true;
      } catch (e) {
        if (e.name === "ElementNotInteractableError") return false;
        throw e;
      }
    }, 20_000, `keys into ${placeholder}`);
  return field;
}
const clearAndType = (app, placeholder, text) => searchField(app, placeholder, Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE, text);

const textIn = (app, css) => app.script("const e = document.querySelector(arguments[0]); return e ? e.textContent : ''", css);
const waitForTextIn = (app, css, pattern, what) =>
  app.session.wait(async () => pattern.test(await textIn(app, css)), 20_000, what);

describe("lists at a real office's size", () => {
  let app;
  let org;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await signUpOwner(app, owner);
    org = (await app.invoke("auth_get_current_user")).value?.user?.companyId;
    assert.ok(org);
  });

  after(async () => {
    await app?.close();
  });

  it("counts 1,003 tasks and finds the oldest by search", async () => {
    const tasks = Array.from({ length: 1003 }, (_, i) => ({
      _id: `task-${i}`, taskId: `task-${i}`, orgId: org, name: `T-${pad(1002 - i, 4)} Fix the gutter`, status: "todo", priority: "medium", createdAt: minutesAgo(i),
    }));
    await writeCollection(app, "tasks", tasks);
    await atBothWidths(app, "tasks", async () => {
      await go(app, "/dashboard");
      await go(app, "/tasks");
      await openTab(app, "Tasks (1003)");
      await clearAndType(app, "Search tasks or projects…", "T-0003");
      await waitForTextIn(app, '[data-testid="tasks-table"]', /T-0003 Fix the gutter/, "the oldest task found");
      assert.doesNotMatch(await textIn(app, '[data-testid="tasks-table"]'), /T-1002/);
    });
  });

  it("counts 10,002 contacts and finds one far beyond the newest 500", async () => {
    const contacts = Array.from({ length: 10_002 }, (_, i) => ({
      _id: `contact-${i}`, contactId: `contact-${i}`, orgId: org, name: `C-${pad(10_001 - i, 5)} Chipo`, company: i % 2 ? "Mutasa Hardware" : "Dube Farms",
      emails: [`c${i}@clients.example`], phones: [], deals: [], createdAt: minutesAgo(i),
    }));
    await writeCollection(app, "contacts", contacts);
    await atBothWidths(app, "crm", async () => {
      await go(app, "/dashboard");
      await go(app, "/crm");
      await openTab(app, "Contacts (10002)");
      await clearAndType(app, "Search contacts…", "C-00003");
      await app.session.wait(async () => /C-00003 Chipo/.test(await app.text("body")) && !/C-10001/.test(await app.text("body")), 20_000, "the old contact found");
    });
  });

  it("pages the till's history and register over every order and finds an old sale", async () => {
    const orders = Array.from({ length: 2000 }, (_, i) => ({
      _id: `order-${i}`, orgId: org, orderId: `ORD-${1_000_000 + 1999 - i}`, status: i % 7 ? "completed" : "refunded", total: 5 + (i % 40),
      paymentMethod: "cash", items: [{ name: "Tea", price: 5, quantity: 1 }], createdByName: i % 2 ? "Tendai" : "Rudo", completedByName: "Rudo", createdAt: minutesAgo(i),
    }));
    await writeCollection(app, "pos_orders", orders);
    await atBothWidths(app, "history", async (width) => {
      await go(app, "/dashboard");
      await go(app, "/pos");
      await clickButton(app, "History");
      await waitForTextIn(app, '[data-testid="history-count"]', /^2000 orders$/, "every order counted");
      // The pager's range and buttons in view at both widths, and working.
      await usePager(app, "history-pager", "1–25 of 2000", "26–50 of 2000");
      await snap(app, `lists-history-pager-${width}`);
      await searchField(app, "Search by order ID or table...", "ORD-1000003");
      await waitForTextIn(app, '[data-testid="history-count"]', /^1 order$/, "the old sale found");
      await waitForTextIn(app, '[data-testid="history-orders"]', /#-1000003/, "its card");
    });
    await clickButton(app, "Close");
    await atBothWidths(app, "register", async () => {
      await go(app, "/dashboard");
      await go(app, "/pos");
      await clickButton(app, "Register");
      await waitForTextIn(app, '[data-testid="register-people"]', /Rudo: 1714 completed/, "completed orders counted over every order");
      await byTestId(app, "register-pager");
    });
    await clickButton(app, "Close");
  });

  it("finds a student by full name", async () => {
    await commandData(app, "school_create_student_cmd", { input: { orgId: org, firstName: "Tariro", lastName: "Moyo", status: "active" } });
    await commandData(app, "school_create_student_cmd", { input: { orgId: org, firstName: "Farai", lastName: "Moyo", status: "active" } });
    await atBothWidths(app, "student-full-name", async () => {
      await go(app, "/dashboard");
      await go(app, "/school");
      await openTab(app, "Students");
      await type(app, "student-search", "Tariro Moyo");
      await app.session.wait(async () => (await app.script("return document.querySelectorAll('[data-testid=student-row]').length")) === 1, 20_000, "one student");
      assert.match(await textIn(app, '[data-testid="student-rows"]'), /Tariro Moyo/);
    });
  });

  it("shows a ticket's messages where the reply is written", async () => {
    const me = (await app.invoke("auth_get_current_user")).value?.user?.id;
    const now = new Date().toISOString();
    await commandData(app, "helpdesk_create_ticket_cmd", { data: { orgId: org, createdBy: me, subject: "VPN keeps dropping", priority: "high", status: "open", messages: [{ message: "It drops <b>every</b> ten minutes.", userId: me, timestamp: now }] } });
    await atBothWidths(app, "ticket-reply", async () => {
      await go(app, "/dashboard");
      await go(app, "/helpdesk");
      await waitForContent(app, "VPN keeps dropping");
      await clickButton(app, "Reply");
      await waitForTextIn(app, '[data-testid="ticket-messages"]', /It drops <b>every<\/b> ten minutes\./, "the ticket's message in the dialog");
      await app.waitForText("Send reply");
    });
    await clickButton(app, "Cancel");
  });

  it("keeps what is typed into the knowledge-base search right after select-all and delete", async () => {
    await invokeOk(app, "knowledge_base_create_article_cmd", { data: { title: "Reset your VPN", category: "Network", content: "Open the client and choose Reset." } });
    await invokeOk(app, "knowledge_base_create_article_cmd", { data: { title: "Printer jams", category: "Hardware", content: "Lift the tray." } });
    await atBothWidths(app, "kb-search", async () => {
      await go(app, "/dashboard");
      await go(app, "/helpdesk");
      await clickText(app, "Knowledge Base", "button[@role='tab']");
      await waitForContent(app, "Printer jams");
      const search = await searchField(app, "Search articles...", "vpn");
      await app.session.wait(async () => !(await app.text("body")).includes("Printer jams"), 20_000, "search applied");
      await searchField(app, "Search articles...", Key.chord(Key.CONTROL, "a"), Key.DELETE, "printer");
      await app.session.wait(async () => (await search.getAttribute("value")) === "printer" && !(await app.text("body")).includes("Reset your VPN"), 20_000, "the typed search kept");
      await app.session.sleep(1500);
      assert.equal(await search.getAttribute("value"), "printer");
      assert.ok((await app.text("body")).includes("Printer jams"));
    });
  });

  it("says a sale made before the fiscal device is registered waits for it", async () => {
    await invokeOk(app, "fiscal_update_settings_cmd", { patch: { enabled: true } });
    await commandData(app, "inventory_create_item_cmd", { data: { orgId: org, name: "Bread", sku: "BRD", quantity: 40, price: 4, location: "Shelf" } });
    await atBothWidths(app, "fiscal-waits", async () => {
      await go(app, "/dashboard");
      await go(app, "/pos");
      const tile = By.css('[data-testid="pos-product"][data-name="Bread"]');
      await app.session.wait(until.elementLocated(tile), 20_000, "the Bread tile");
      await (await app.session.findElement(tile)).click();
      await clickButton(app, "Process Payment");
      await app.waitForText("Total to pay");
      await type(app, "cash-received", "10");
      await clickButton(app, "Pay & print receipt");
      await waitForTextIn(app, '[data-testid="fiscal-warning"]', /not registered yet.*Fiscalise now.*History/, "the device-not-registered warning");
      assert.doesNotMatch(await app.text("body"), /could not be reached/);
    });
    await clickButton(app, "Close");
    await clickButton(app, "History");
    await app.waitForText("Not fiscalised");
    await snap(app, "lists-fiscal-waits-history");
  });
});
