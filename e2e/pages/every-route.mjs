// Every route in the real window, wide (1280x800) and narrow (420 px): no
// figure value, label, input or table cell is cut (its scrollWidth stays
// within its clientWidth), no page error shows, and hovering every chart
// keeps the page standing. An owner with a project, a task and a leave request
// gives the work and people charts something to draw; a few records with long
// texts fill the tables, which at 420 px keep every column in view and their
// dates on one line.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By } from "selenium-webdriver";
import { clickWhenFree, commandData, go, openAsNewOwner } from "./people.mjs";

const owner = { firstName: "Nyasha", lastName: "Dube", email: "nyasha.dube@routeworks.example", username: "nyasha", password: "owner-pass-1", company: "Route Works" };

export const ROUTES = [
  "/dashboard", "/pos", "/cashier", "/finance", "/currency", "/audit", "/inventory", "/procurement", "/hr", "/payroll",
  "/school", "/tasks", "/tasks/view", "/crm", "/it", "/helpdesk", "/reports", "/admin", "/profile", "/settings", "/logs",
  "/notifications", "/info", "/about", "/docs", "/docs/users", "/docs/developer", "/404",
];


/** The tabs (or the button of a dialog) where the routes keep their tables, with the records seeded below. */
const TABLES = [
  ["/finance", "Payments"], ["/finance", "Expenses"], ["/pos", "Register"], ["/inventory", "Movements"], ["/payroll", "Records"],
  ["/hr", "Employees"], ["/school", "Students"], ["/crm", "Contacts"], ["/audit", "Activity trail"], ["/procurement", "Suppliers"],
];

/** What a person cannot read in the tables shown: cut cells, dates over two lines, at 420 px columns off to the side. */
const TABLE_INSPECT = `
  const narrow = arguments[0];
  const found = [];
  const date = /\\b(\\d{1,2}[\\/.]\\d{1,2}[\\/.]\\d{2,4}|[A-Z][a-z]{2} \\d{1,2}, \\d{4}|\\d{1,2} [A-Z][a-z]{2,8} \\d{4}|\\d{4}-\\d{2}-\\d{2})\\b/;
  const lines = (node, start, end) => {
    const range = document.createRange();
    range.setStart(node, start);
    range.setEnd(node, end);
    return new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
  };
  let cells = 0;
  for (const table of document.querySelectorAll('table')) {
    if (table.offsetParent === null) continue;
    const frame = table.parentElement.getBoundingClientRect();
    if (narrow && table.getBoundingClientRect().right > frame.right + 1) found.push('table wider than its frame: ' + (table.innerText || '').trim().slice(0, 60));
    for (const cell of table.querySelectorAll('td, th')) {
      if (cell.offsetParent === null || cell.clientWidth === 0 || !(cell.textContent || '').trim()) continue;
      cells += 1;
      for (const el of [cell, ...cell.querySelectorAll('*')]) {
        if (el instanceof SVGElement || el.clientWidth === 0) continue;
        if (el.scrollWidth > el.clientWidth + 1) { found.push('cut cell: ' + (el.textContent || '').trim().slice(0, 60) + ' (' + el.scrollWidth + ' > ' + el.clientWidth + ')'); break; }
      }
      const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const m = date.exec(node.data);
        if (m && lines(node, m.index, m.index + m[0].length) > 1) found.push('date over two lines: ' + m[0]);
      }
    }
  }
  return { found, cells };
`;


/** Records with long texts for the tables of the routes above. */
async function seedTables(app, orgId, userId) {
  const now = new Date().toISOString();
  await commandData(app, "finance_create_payment_cmd", { data: { orgId, amount: 1250.5, method: "bank_transfer", status: "completed", reference: "REF-2026-INV-000123", createdAt: now } });
  await commandData(app, "finance_create_expense_cmd", { data: { orgId, category: "Travel and accommodation", amount: 480.25, status: "pending", description: "Fuel and lodging for the delivery run to Bulawayo and back", date: now } });
  const item = await commandData(app, "inventory_create_item_cmd", { data: { orgId, name: "Galvanised roofing sheets 3.6 m", sku: "ROOF-GALV-36", quantity: 40, price: 18.5, location: "Main warehouse, bay 4" } });
  await commandData(app, "inventory_create_stock_movement_cmd", { data: { orgId, itemId: item._id, itemName: item.name, itemSku: item.sku, type: "IN", quantity: 12, reason: "Purchase order from Harare Steel", reference: "PO-2026-0042" } });
  await commandData(app, "inventory_create_supplier_cmd", { data: { orgId, name: "Harare Steel and Roofing Supplies", email: "orders@harare-steel-roofing.example", phone: "+263 77 123 4567", contactPerson: "Tafadzwa Chikomo" } });
  const order = await commandData(app, "pos_create_order_cmd", { data: { items: [{ itemId: item._id, name: item.name, price: 18.5, quantity: 2 }], total: 37, paymentMethod: "cash" } });
  await commandData(app, "pos_complete_order_cmd", { input: { orderId: order._id, method: "cash" } });
  await commandData(app, "crm_create_contact_cmd", { data: { orgId, name: "Chipo Mutasa", company: "Mutasa Hardware and Building Supplies", email: "chipo.mutasa@mutasa-hardware.example", phone: "+263 77 765 4321" } });
  await commandData(app, "audit_create_audit_log_cmd", { data: { orgId, userId, action: "update", entityType: "inventory_item", entityId: item._id, details: "Changed the price of the roofing sheets", severity: "high" } });
  await commandData(app, "write_collection", { collection: "payroll_records", docs: [
    { _id: "route-run-1", orgId, employeeId: userId, employeeName: "Nyasha Dube", gross: 3300, net: 2392.4, payPeriod: now.slice(0, 7), payDate: now, status: "paid" }] });
  await commandData(app, "school_create_student_cmd", { input: { orgId, firstName: "Tinotenda", lastName: "Mukanya-Chiweshe", studentNumber: "STU-2026-0007", status: "active", enrollmentDate: now } });
}

/** Opens the tab (or the dialog's button) whose text starts with the label. */
async function openTable(app, label) {
  await clickWhenFree(app, async () => {
    const el = await app.session.wait(async () => {
      for (const b of await app.session.findElements(By.xpath(`//button[starts-with(normalize-space(.), '${label}')]`))) if (await b.isDisplayed()) return b;
      return null;
    }, 20_000, `tab ${label}`);
    // A tab of a scrolling tab row may stand under the page's top bar or beside the row's scroll buttons.
    await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'center' })", el);
    return el;
  });
}

/**
 * In-page checks shared by the inspections: words broken across lines
 * anywhere on the page (a line may break after a hyphen, a slash, an at sign
 * or an underscore, or before the dot of a name such as an e-mail address, but
 * never inside a word or a number), and selected tabs out of view (outside
 * their row's scrolling area or the window).
 */
export const PAGE_CHECKS = `
  const brokenWords = () => {
    const found = [];
    const lineTops = (node, start, end) => {
      const range = document.createRange();
      range.setStart(node, start);
      range.setEnd(node, end);
      return [...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top));
    };
    const allowed = (word, i) => /[-\u2010\u2013\u2014\\/@_]/.test(word[i - 1]) || (word[i] === '.' && /\\p{L}/u.test(word[i - 1]));
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const el = node.parentElement;
      if (!el || el.closest('svg, script, style, noscript')) continue;
      // Folded away (a closed section keeps its text laid out, hidden).
      if (el.checkVisibility && !el.checkVisibility({ visibilityProperty: true })) continue;
      const box = el.getBoundingClientRect();
      // Text hidden for assistive technology alone sits in a box a pixel wide.
      if (box.width <= 2 || box.height <= 2) continue;
      for (const m of node.data.matchAll(/\\S{2,}/g)) {
        const tops = lineTops(node, m.index, m.index + m[0].length);
        if (new Set(tops).size < 2) continue;
        let last = null;
        for (let i = 0; i < m[0].length; i++) {
          const [top] = lineTops(node, m.index + i, m.index + i + 1);
          if (top === undefined) continue;
          if (last !== null && Math.abs(top - last) > 2 && !allowed(m[0], i)) {
            found.push(m[0].slice(0, i) + '|' + m[0].slice(i));
            break;
          }
          last = top;
        }
      }
    }
    return found;
  };
  const tabsOutOfView = () => {
    const found = [];
    for (const tab of document.querySelectorAll('[role=tab][aria-selected=true]')) {
      if (tab.offsetParent === null) continue;
      const r = tab.getBoundingClientRect();
      if (r.width === 0) continue;
      let frame = { left: 0, right: window.innerWidth };
      for (let el = tab.parentElement; el; el = el.parentElement) {
        const style = getComputedStyle(el);
        if (/(auto|scroll|hidden|clip)/.test(style.overflowX)) {
          const f = el.getBoundingClientRect();
          frame = { left: Math.max(frame.left, f.left), right: Math.min(frame.right, f.right) };
        }
      }
      if (r.left < frame.left - 1 || r.right > frame.right + 1) found.push((tab.textContent || '').trim() + ' (' + Math.round(r.left) + '..' + Math.round(r.right) + ' outside ' + Math.round(frame.left) + '..' + Math.round(frame.right) + ')');
    }
    return found;
  };
`;

/** Tabs a person opens from a row that runs past the window's edge at 420 px. */
const FAR_TABS = { "/admin": "Members", "/school": "Classes" };

/**
 * Chooses the named tab of the route, and the last tab of each row of tabs, as
 * a person does: the row scrolled by hand until the tab shows, then a click.
 * Answers the selected tabs then out of view.
 */
async function chooseTabs(app, route) {
  const found = [];
  const rows = await app.script("return [...document.querySelectorAll('[role=tablist]')].filter((r) => r.offsetParent !== null).length");
  const wanted = [...(FAR_TABS[route] ? [FAR_TABS[route]] : []), ...Array.from({ length: Math.min(rows, 2) }, (_, i) => i)];
  for (const which of wanted) {
    const picked = await app.script(`
      const which = arguments[0];
      const rows = [...document.querySelectorAll('[role=tablist]')].filter((r) => r.offsetParent !== null);
      const tabs = typeof which === 'number' ? [...(rows[which]?.querySelectorAll('[role=tab]') ?? [])] : [...document.querySelectorAll('[role=tab]')].filter((t) => t.offsetParent !== null && (t.textContent || '').trim().startsWith(which));
      const tab = typeof which === 'number' ? tabs[tabs.length - 1] : tabs[0];
      if (!tab) return null;
      const scroller = tab.closest('.MuiTabs-scroller');
      if (scroller) {
        const a = scroller.getBoundingClientRect(), t = tab.getBoundingClientRect();
        // A person's swipe of the row begins with a wheel or touch event on it.
        scroller.dispatchEvent(new WheelEvent('wheel', { deltaX: t.left - a.left, bubbles: true }));
        if (t.right > a.right) scroller.scrollLeft += t.left - a.left - 8;
      }
      // Clear of the fixed top bar of a narrow window.
      tab.scrollIntoView({ block: 'center', inline: 'nearest' });
      tab.setAttribute('data-e2e-pick', '1');
      return (tab.textContent || '').trim();`, which);
    if (picked === null) {
      if (typeof which === "string") found.push(`no tab ${which}`);
      continue;
    }
    await app.session.sleep(150);
    await clickWhenFree(app, () => app.session.findElement(By.css("[data-e2e-pick]")));
    await app.script("document.querySelector('[data-e2e-pick]')?.removeAttribute('data-e2e-pick')");
    await settled(app);
    for (const t of await app.script(PAGE_CHECKS + "return tabsOutOfView();")) found.push(`after choosing ${picked}: selected tab out of view: ${t}`);
  }
  if (wanted.length) await app.screenshot(`route-tabs-${route.replaceAll("/", "-")}-${await app.script("return window.innerWidth")}`);
  return found;
}

/** What a route shows that a person cannot read: cut texts and inputs, and page errors. */
const INSPECT = PAGE_CHECKS + `
  const cut = [];
  const visible = (el) => el.offsetParent !== null && el.clientWidth > 0;
  // A text cut with an ellipsis may report no overflow of its own: its laid-out text is measured as well.
  const textWidth = (el) => {
    if (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') return 0;
    const range = document.createRange();
    range.selectNodeContents(el);
    return range.getBoundingClientRect().width;
  };
  const check = (el, what) => {
    if (!visible(el)) return;
    const inner = textWidth(el);
    if (el.scrollWidth > el.clientWidth + 1 || inner > el.getBoundingClientRect().width + 1) {
      cut.push(what + ': ' + (el.value || el.textContent || '').trim().slice(0, 60) + ' (' + Math.max(el.scrollWidth, Math.round(inner)) + ' > ' + el.clientWidth + ')');
    }
  };
  const selectors = [
    '[data-testid="figure-label"]', '[data-testid="figure-value"]', '[data-testid$="-value"]', '[data-testid="account-name"]', '[data-testid="account-email"]',
    '[data-testid="finance-stat"] p', '[data-testid^="stat-"] p', '.MuiCard-root .MuiTypography-noWrap', '.MuiInputLabel-root', '.MuiFormLabel-root',
    'input:not([type=checkbox]):not([type=radio]):not([type=hidden]):not([type=file])', 'textarea',
  ];
  for (const s of selectors) for (const el of document.querySelectorAll(s)) check(el, s);
  const body = document.body.innerText;
  const errors = [...(window.__pageErrors || [])];
  for (const w of brokenWords()) cut.push('word broken across lines: ' + w);
  for (const t of tabsOutOfView()) cut.push('selected tab out of view: ' + t);
  if (/Something went wrong/.test(body)) errors.push('error screen: ' + body.slice(0, 200));
  return { cut, errors };
`;

export async function settled(app) {
  await app.session.wait(
    async () => app.script("return !document.querySelector('[data-testid=page-loading], [data-testid=finance-loading], [data-testid=tab-loading], [role=progressbar]')"),
    20_000,
    "the page loaded",
  ).catch(() => {});
  await app.session.sleep(300);
}

/** Chart cards squeezed to a sliver: each visible one is at least 240 px wide, or as wide as its row allows. */
const CHART_INSPECT = `
  return [...document.querySelectorAll('[data-testid=chart-card]')]
    .filter((c) => c.offsetParent !== null)
    .map((c) => [c.querySelector('h6, .MuiTypography-subtitle1')?.textContent ?? '?', c.getBoundingClientRect().width, c.parentElement.getBoundingClientRect().width])
    .filter(([, w, row]) => w < Math.min(240, row) - 1)
    .map(([title, w]) => 'chart card "' + title + '" only ' + Math.round(w) + ' px wide');`;

/** Moves the pointer over the middle of every chart drawn on the page, as a person's hover does. */
async function hoverCharts(app) {
  const charts = await app.session.findElements(By.css(".MuiChartsSurface-root"));
  let hovered = 0;
  for (const chart of charts) {
    if (!(await chart.isDisplayed())) continue;
    await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center' })", chart);
    const rect = await chart.getRect();
    if (rect.width < 10 || rect.height < 10) continue;
    for (const dx of [-0.25, 0, 0.25]) {
      await app.session.actions().move({ origin: chart, x: Math.round(rect.width * dx), y: 0 }).perform();
      await app.session.sleep(60);
    }
    hovered += 1;
  }
  await app.session.actions().move({ x: 1, y: 1 }).perform();
  return hovered;
}

/** A window with the owner signed up and the records above seeded, watching for page errors. */
export async function openSeeded() {
  const app = await openAsNewOwner(owner);
  const me = await app.invoke("auth_get_current_user");
  const orgId = me.value?.publicMetadata?.companyId ?? me.value?.user?.publicMetadata?.companyId;
  const project = await app.invoke("projects_create_project_cmd", { data: { orgId, name: "Clinic roof", status: "active", members: [] } });
  const projectId = project.value?.data?._id ?? project.value?.data?.id;
  for (const name of ["Order sheets", "Fit gutters"]) await app.invoke("projects_create_task_cmd", { data: { orgId, name, projectId, status: "todo", priority: "high" } });
  await seedTables(app, orgId, me.value?.id);
  const day = new Date();
  await app.invoke("payroll_create_leave_request_cmd", {
    data: { employeeId: me.value?.id, leaveType: "Annual", status: "Pending", startDate: day.toISOString(), endDate: day.toISOString(), days: 1, reason: "Leave request", submittedDate: day.toISOString() },
  });
  await app.script(`window.__pageErrors = [];
    window.addEventListener('error', (e) => window.__pageErrors.push(String(e.message)));
    window.addEventListener('unhandledrejection', (e) => window.__pageErrors.push(String(e.reason && e.reason.message || e.reason)));`);
  return app;
}

// Every route, then the tables, at one window size; a file per size keeps
// each journey file short.
export function everyRouteAt(width, height) {
describe(`every route at ${width} px`, () => {
  let app;
  before(async () => {
    app = await openSeeded();
  });
  after(() => app?.close());

  {
    it(`shows every route readable at ${width} px`, async () => {
      await app.session.manage().window().setRect({ width, height });
      const problems = [];
      let hovered = 0;
      for (const route of ROUTES) {
        await go(app, route);
        await settled(app);
        const name = `route-${width}${route.replaceAll("/", "-")}`;
        await app.screenshot(name);
        hovered += await hoverCharts(app);
        const { cut, errors } = await app.script(INSPECT);
        for (const c of cut) problems.push(`${route}: cut ${c}`);
        for (const f of (await app.script(TABLE_INSPECT, width < 600)).found) problems.push(`${route}: ${f}`);
        for (const e of errors) problems.push(`${route}: ${e}`);
        for (const c of await app.script(CHART_INSPECT)) problems.push(`${route}: ${c}`);
        if (errors.length) await app.screenshot(`${name}-error`);
        await app.script("window.__pageErrors = []");
        for (const t of await chooseTabs(app, route)) problems.push(`${route}: ${t}`);
      }
      assert.ok(hovered >= 3, `charts hovered: ${hovered}`);
      assert.deepEqual(problems, []);
    });

    it(`shows the tables readable at ${width} px`, async () => {
      await app.session.manage().window().setRect({ width, height });
      const problems = [];
      let cells = 0;
      for (const [route, label] of TABLES) {
        await go(app, route);
        await settled(app);
        await openTable(app, label);
        await settled(app);
        await app.script("document.querySelector('tbody tr:not(:only-child), table')?.scrollIntoView({ block: 'start' })");
        await app.session.sleep(300);
        await app.screenshot(`table-${width}${route.replaceAll("/", "-")}-${label.toLowerCase().replaceAll(" ", "-")}`);
        const seen = await app.script(TABLE_INSPECT, width < 600);
        cells += seen.cells;
        for (const f of seen.found) problems.push(`${route} ${label}: ${f}`);
        for (const c of await app.script(CHART_INSPECT)) problems.push(`${route} ${label}: ${c}`);
        await app.session.actions().sendKeys("\uE00C").perform();
      }
      assert.ok(cells >= 40, `table cells seen: ${cells}`);
      assert.deepEqual(problems, []);
    });
  }
});
}
