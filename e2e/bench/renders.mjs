// The list pages over many records: seeds `count` records (10,000 by
// default) into every collection a page lists, then opens each route, each
// of its tabs, and its refresh (the page's Refresh button, else the next page
// of its first table), `runs` times, and prints for each the longest task the
// page ran while it drew and settled (the longest gap between animation
// frames, and the longest task where the engine reports them), as medians of
// the runs. Prints figures only.
//
//   node bench/renders.mjs [count] [runs] [routes]      (routes: a comma list, e.g. /crm,/hr)
//   VARKONA_BIN selects the binary
import { openApp } from "../lib/harness.mjs";
import { commandData, go, signUpOwner } from "../pages/people.mjs";
import { median, startFrames, stopFrames } from "./frames.mjs";
import { seedCopies, seedPayments } from "./seed.mjs";

const count = Number(process.argv[2] ?? 10_000);
const runs = Number(process.argv[3] ?? 3);
const only = process.argv[4]?.split(",");
const ROUTES = [
  "/dashboard", "/pos", "/cashier", "/finance", "/audit", "/inventory", "/procurement", "/hr", "/payroll", "/school",
  "/tasks", "/crm", "/it", "/helpdesk", "/reports",
].filter((r) => !only || only.includes(r));
const owner = { firstName: "Bench", lastName: "Renders", email: "bench@renders.example", username: "renders", password: "s3cret-pass", company: "Bench Renders" };
const BUSY = "[data-testid=page-loading], [data-testid=finance-loading], [data-testid=tab-loading], .MuiCircularProgress-indeterminate, .MuiLinearProgress-indeterminate, .MuiSkeleton-root";

/** One record a command made in each listed collection, and the texts each copy numbers. */
async function seedFirsts(app, orgId, userId) {
  const now = new Date().toISOString();
  const item = await commandData(app, "inventory_create_item_cmd", { data: { orgId, name: "Roofing sheet", sku: "ROOF", quantity: 40, price: 18.5, location: "Bay 4" } });
  const order = await commandData(app, "pos_create_order_cmd", { data: { items: [{ itemId: item._id, name: item.name, price: 18.5, quantity: 2 }], total: 37, paymentMethod: "cash" } });
  await commandData(app, "pos_complete_order_cmd", { input: { orderId: order._id, method: "cash" } });
  const project = await commandData(app, "projects_create_project_cmd", { data: { orgId, name: "Clinic roof", status: "active", members: [] } });
  const made = [
    ["inventory_items", ["name", "sku"]],
    ["pos_orders", []],
    ["finance_create_payment_cmd", { data: { orgId, amount: 125, method: "cash", status: "completed", reference: "REF", createdAt: now } }, "payments", ["reference"]],
    ["finance_create_expense_cmd", { data: { orgId, category: "Travel", amount: 48, status: "pending", description: "Fuel", date: now } }, "expenses", ["description"]],
    ["finance_create_invoice_cmd", { data: { customerName: "Acme", total: 500, status: "sent" } }, "invoices", ["customerName"]],
    ["finance_create_cashier_transaction_cmd", { data: { type: "sale", amount: 12.5, accountCategoryId: "cash", accountCategory: "Cash", paymentTypeId: "general-sale", paymentType: "General Sale", description: "Counter sale" } }, "cashier_transactions", ["description"]],
    ["inventory_create_stock_movement_cmd", { data: { orgId, itemId: item._id, itemName: item.name, itemSku: item.sku, type: "IN", quantity: 12, reason: "Delivery", reference: "PO" } }, "stock_movements", ["reference"]],
    ["inventory_create_supplier_cmd", { data: { orgId, name: "Harare Steel", email: "orders@steel.example", phone: "+263 77 123 4567", contactPerson: "Tafadzwa" } }, "suppliers", ["name"]],
    ["purchase_orders_create_cmd", { data: { orgId, vendor: "Harare Steel", lines: [{ description: "Sheets", quantity: 2, unitPrice: 9, total: 18 }], total: 18, status: "draft", requestedBy: userId } }, "purchase_orders", []],
    ["crm_create_contact_cmd", { data: { orgId, name: "Chipo Mutasa", company: "Mutasa Hardware", email: "chipo@mutasa.example", phone: "+263 77 765 4321" } }, "contacts", ["name"]],
    ["audit_create_audit_log_cmd", { data: { orgId, userId, action: "update", entityType: "inventory_item", entityId: item._id, details: "Changed a price", severity: "high" } }, "audit_logs", ["details"]],
    ["school_create_student_cmd", { input: { orgId, firstName: "Tinotenda", lastName: "Mukanya", studentNumber: "STU", status: "active", enrollmentDate: now } }, "school_students", ["lastName", "studentNumber"]],
    ["projects_create_task_cmd", { data: { orgId, projectId: project._id, name: "Fix the gutter", description: "", status: "todo", priority: "high", dueDate: "2027-01-15" } }, "tasks", ["name"]],
    ["helpdesk_create_ticket_cmd", { data: { orgId, createdBy: userId, subject: "Printer jams", priority: "medium", status: "open", messages: [{ message: "It jams", userId, timestamp: now }] } }, "helpdesk_tickets", ["subject"]],
    ["assets_create_asset_cmd", { data: { tag: "ASSET", type: "Laptop", status: "active" } }, "assets", ["tag"]],
    ["payroll_create_leave_request_cmd", { data: { employeeId: userId, leaveType: "Annual", status: "Pending", days: 1, reason: "Trip" } }, "leave_requests", ["reason"]],
  ];
  const seeded = [];
  for (const row of made) {
    if (row.length === 4) await commandData(app, row[0], row[1]);
    seeded.push(row.length === 4 ? [row[2], row[3]] : row);
  }
  await commandData(app, "write_collection", { collection: "payroll_records", docs: [
    { _id: "bench-run", orgId, employeeId: userId, employeeName: "Bench Renders", gross: 3300, net: 2392.4, payPeriod: now.slice(0, 7), payDate: now, status: "paid" }] });
  seeded.push(["payroll_records", ["employeeName"]]);
  return seeded;
}

async function settled(app) {
  await app.session.wait(() => app.script(`return !document.querySelector(arguments[0])`, BUSY), 20_000, "settled").catch(() => console.error("  (still busy after 20 s)"));
}

/** The longest gap between frames and longest task while `act` runs and the page settles. */
async function watch(app, act) {
  await startFrames(app);
  const done = await act();
  if (done === false) return null;
  await settled(app);
  return stopFrames(app);
}

/** The labels of the tabs the page shows, by tab row. */
const tabRows = (app) => app.script(`return [...document.querySelectorAll('[role=tablist]')].map((l) => [...l.querySelectorAll('[role=tab]')].map((t) => t.textContent.trim()))`);

const clickTab = (app, row, label) => app.script(`
  const list = document.querySelectorAll('[role=tablist]')[arguments[0]];
  const tab = list && [...list.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim() === arguments[1]);
  if (!tab || tab.getAttribute('aria-selected') === 'true') return false;
  tab.click();
  return true;`, row, label);

/** The page's Refresh button, else its first table's next page. */
const refresh = (app) => app.script(`
  const shown = (b) => b.offsetParent !== null && !b.disabled;
  const button = [...document.querySelectorAll('button')].find((b) => shown(b) && /^(Refresh|Reload)$/.test(b.textContent.trim()))
    ?? [...document.querySelectorAll('button[aria-label="Go to next page"], button[aria-label="Go to page 2"]')].find(shown);
  if (!button) return false;
  button.click();
  return true;`);

const figures = new Map();
const record = (label, r) => {
  if (!r) return;
  if (process.env.BENCH_VERBOSE) console.error(`${label}: ${r.gap.toFixed(0)} ms`);
  const f = figures.get(label) ?? { gaps: [], tasks: [] };
  f.gaps.push(r.gap);
  if (r.task !== null) f.tasks.push(r.task);
  figures.set(label, f);
};

const app = await openApp();
try {
  await app.waitForFrontEnd();
  await app.session.manage().window().setRect({ width: 1280, height: 800 });
  await signUpOwner(app, owner);
  const me = await commandData(app, "auth_get_current_user", {});
  const orgId = me.sessionUser.publicMetadata.companyId;
  const t0 = performance.now();
  const seeded = await seedFirsts(app, orgId, me.sessionUser.id);
  for (const [collection, numbered] of seeded) await seedCopies(app, collection, count, numbered);
  await commandData(app, "write_collection", { collection: "payments", docs: seedPayments(orgId, count) });
  console.log(`seeded ${count} records in each of ${seeded.length} collections in ${((performance.now() - t0) / 1000).toFixed(0)} s`);

  for (let run = 0; run < runs; run++) {
    for (const route of ROUTES) {
      await go(app, "/profile");
      await settled(app);
      record(`${route} first render`, await watch(app, () => go(app, route)));
      for (const [row, labels] of (await tabRows(app)).entries()) {
        for (const label of labels) record(`${route} › ${label}`, await watch(app, () => clickTab(app, row, label)));
      }
      record(`${route} refresh`, await watch(app, () => refresh(app)));
    }
  }
  const engine = [...figures.values()].some((f) => f.tasks.length);
  console.log(`longest ${engine ? "task" : "gap between frames (the engine reports no long tasks)"} per page, median of ${runs} runs, ${count} records:`);
  for (const [label, f] of figures) {
    const task = f.tasks.length ? `task ${median(f.tasks).toFixed(0).padStart(5)} ms, ` : "";
    console.log(`  ${label.padEnd(52)} ${task}frame gap ${median(f.gaps).toFixed(0).padStart(5)} ms`);
  }
  const worst = [...figures].reduce((a, b) => (median(b[1].gaps) > median(a[1].gaps) ? b : a));
  console.log(`worst: ${worst[0]}, frame gap ${median(worst[1].gaps).toFixed(0)} ms`);
} finally {
  await app.close();
}
