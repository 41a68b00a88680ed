// Records the window benchmarks seed straight into the store.
import { commandData } from "../pages/people.mjs";

/** `n` payments of one organisation, of mixed methods and statuses, an hour apart. */
export function seedPayments(orgId, n) {
  const methods = ["cash", "bank_transfer", "credit_card", "check"];
  const statuses = ["completed", "completed", "pending", "failed"];
  const now = Date.now();
  return Array.from({ length: n }, (_, i) => ({
    _id: `bench-pay-${i}`,
    orgId,
    amount: 10 + (i % 500),
    method: methods[i % 4],
    status: statuses[i % 4],
    reference: `REF-${i}`,
    createdAt: new Date(now - i * 3_600_000).toISOString(),
  }));
}

/** Amounts and counts a copy scales, so that copies sum and sort as real records do. */
const SCALED = ["amount", "price", "quantity", "total", "subtotal", "gross", "net", "days", "unitPrice"];

/**
 * `count` documents: `first` and copies of it. Each copy gets its own id, in
 * every field that held the first one's id, the number of the copy after
 * each text named in `numbered`, and a `createdAt` (and `date`, where it has
 * one) a minute earlier than the last. The copies differ as real records do:
 * each amount or count is scaled by its own factor, and each field named in
 * `cycled` takes the values listed for it in turn (a dotted name reaches into
 * an object: "public_metadata.role"). Self-contained, so that the page can
 * run it too (its source is sent with the script).
 */
export function copiesOf(first, count, numbered = [], cycled = {}, scaled = SCALED) {
  const id = first._id;
  const now = Date.now();
  const copies = [first];
  const set = (doc, path, value) => {
    const keys = path.split(".");
    let at = doc;
    for (const k of keys.slice(0, -1)) at = at[k] && typeof at[k] === "object" ? at[k] : (at[k] = {});
    at[keys.at(-1)] = value;
  };
  for (let i = 1; i < count; i++) {
    const copy = structuredClone(first);
    const copyId = id + "-" + i;
    for (const [k, v] of Object.entries(copy)) if (v === id) copy[k] = copyId;
    for (const k of numbered) if (typeof copy[k] === "string") copy[k] = copy[k] + " " + i;
    const factor = 1 + ((i * 7919) % 97) / 10;
    for (const k of scaled) if (typeof copy[k] === "number") copy[k] = Math.round(copy[k] * factor * 100) / 100;
    for (const [path, values] of Object.entries(cycled)) set(copy, path, values[i % values.length]);
    const at = new Date(now - i * 60_000).toISOString();
    if ("createdAt" in copy) copy.createdAt = at;
    if (typeof copy.date === "string") copy.date = at;
    copies.push(copy);
  }
  return copies;
}

/**
 * Fills `collection` with `count` copies of its first document of this
 * organisation (one a command made, so it has every field the pages read),
 * made by `copiesOf` in the page and written with the raw store command.
 */
export async function seedCopies(app, collection, count, numbered = [], cycled = {}) {
  const r = await app.script(`
    const [collection, count, numbered, cycled, scaled] = arguments;
    const docs = await window.varkona.invoke("read_collection", { collection });
    const first = docs[0];
    if (!first) return "no document to copy in " + collection;
    const copies = (${copiesOf.toString()})(first, count, numbered, cycled, scaled);
    try {
      await window.varkona.invoke("write_collection", { collection, docs: copies });
    } catch (e) {
      return String(e?.message ?? e);
    }
    return null;`, collection, count, numbered, cycled, SCALED);
  if (r) throw new Error(`seeding ${collection}: ${r}`);
}

/** One record a command made in each listed collection, and the texts each copy numbers. */
async function seedFirsts(app, orgId, userId) {
  const now = new Date().toISOString();
  const item = await commandData(app, "inventory_create_item_cmd", { data: { orgId, name: "Roofing sheet", sku: "ROOF", quantity: 40, price: 18.5, location: "Bay 4" } });
  const order = await commandData(app, "pos_create_order_cmd", { data: { items: [{ itemId: item._id, name: item.name, price: 18.5, quantity: 2 }], total: 37, paymentMethod: "cash" } });
  await commandData(app, "pos_complete_order_cmd", { input: { orderId: order._id, method: "cash" } });
  const project = await commandData(app, "projects_create_project_cmd", { data: { orgId, name: "Clinic roof", status: "active", members: [] } });
  const made = [
    ["inventory_items", ["name", "sku"], { location: ["Bay 4", "Bay 7", "Fridge", "Counter", "Shelf A", "Shelf B", "Yard"] }],
    ["pos_orders", [], { paymentMethod: ["cash", "cash", "card", "paynow"] }],
    ["finance_create_payment_cmd", { data: { orgId, amount: 125, method: "cash", status: "completed", reference: "REF", createdAt: now } }, "payments", ["reference"]],
    ["finance_create_expense_cmd", { data: { orgId, category: "Travel", amount: 48, status: "pending", description: "Fuel", date: now } }, "expenses", ["description"], { status: ["pending", "approved", "rejected"], category: ["Travel", "Utilities", "Rent", "Supplies"] }],
    ["finance_create_invoice_cmd", { data: { customerName: "Acme", total: 500, status: "sent" } }, "invoices", ["customerName"], { status: ["sent", "paid", "overdue", "draft"] }],
    ["finance_create_cashier_transaction_cmd", { data: { type: "sale", amount: 12.5, accountCategoryId: "cash", accountCategory: "Cash", paymentTypeId: "general-sale", paymentType: "General Sale", description: "Counter sale" } }, "cashier_transactions", ["description"], { type: ["sale", "sale", "deposit", "refund", "withdrawal"] }],
    ["inventory_create_stock_movement_cmd", { data: { orgId, itemId: item._id, itemName: item.name, itemSku: item.sku, type: "IN", quantity: 12, reason: "Delivery", reference: "PO" } }, "stock_movements", ["reference"], { type: ["IN", "OUT", "OUT", "ADJUSTMENT"] }],
    ["inventory_create_supplier_cmd", { data: { orgId, name: "Harare Steel", email: "orders@steel.example", phone: "+263 77 123 4567", contactPerson: "Tafadzwa" } }, "suppliers", ["name"]],
    ["purchase_orders_create_cmd", { data: { orgId, vendor: "Harare Steel", lines: [{ description: "Sheets", quantity: 2, unitPrice: 9, total: 18 }], total: 18, status: "draft", requestedBy: userId } }, "purchase_orders", [], { status: ["draft", "submitted", "approved", "received"] }],
    ["crm_create_contact_cmd", { data: { orgId, name: "Chipo Mutasa", company: "Mutasa Hardware", email: "chipo@mutasa.example", phone: "+263 77 765 4321" } }, "contacts", ["name", "company"]],
    ["audit_create_audit_log_cmd", { data: { orgId, userId, action: "update", entityType: "inventory_item", entityId: item._id, details: "Changed a price", severity: "high" } }, "audit_logs", ["details"], { action: ["create", "update", "delete", "login"], severity: ["low", "medium", "high", "critical"] }],
    ["school_create_student_cmd", { input: { orgId, firstName: "Tinotenda", lastName: "Mukanya", studentNumber: "STU", status: "active", enrollmentDate: now } }, "school_students", ["firstName", "lastName", "studentNumber"], { educationLevel: ["primary", "high_school", "tertiary"] }],
    ["projects_create_task_cmd", { data: { orgId, projectId: project._id, name: "Fix the gutter", description: "", status: "todo", priority: "high", dueDate: "2027-01-15" } }, "tasks", ["name"], { status: ["todo", "in_progress", "done"], priority: ["low", "medium", "high"] }],
    ["helpdesk_create_ticket_cmd", { data: { orgId, createdBy: userId, subject: "Printer jams", priority: "medium", status: "open", messages: [{ message: "It jams", userId, timestamp: now }] } }, "helpdesk_tickets", ["subject"], { status: ["open", "in_progress", "resolved", "closed"], priority: ["low", "medium", "high"] }],
    ["assets_create_asset_cmd", { data: { tag: "ASSET", type: "Laptop", status: "active" } }, "assets", ["tag"], { status: ["active", "maintenance", "retired"], type: ["Laptop", "Printer", "Phone", "Desk"] }],
    ["payroll_create_leave_request_cmd", { data: { employeeId: userId, leaveType: "Annual", status: "Pending", days: 1, reason: "Trip" } }, "leave_requests", ["reason"], { status: ["Pending", "Approved", "Rejected"] }],
  ];
  const seeded = [];
  for (const row of made) {
    const made = typeof row[1] === "object" && !Array.isArray(row[1]);
    if (made) await commandData(app, row[0], row[1]);
    seeded.push(made ? row.slice(2) : row);
  }
  await commandData(app, "write_collection", { collection: "payroll_records", docs: [
    { _id: "bench-run", orgId, employeeId: userId, employeeName: "Bench Owner", gross: 3300, net: 2392.4, payPeriod: now.slice(0, 7), payDate: now, status: "paid" }] });
  seeded.push(["payroll_records", ["employeeName"]]);
  return seeded;
}

/**
 * A shop's records for the signed-in owner's organisation: `count` differing
 * records in every collection a list page shows, `count` payments, and a team
 * of `members` (the owner among them). Gives the number of collections filled.
 */
export async function seedShop(app, count, members) {
  const me = await commandData(app, "auth_get_current_user", {});
  const orgId = me.sessionUser.publicMetadata.companyId;
  const seeded = await seedFirsts(app, orgId, me.sessionUser.id);
  for (const [collection, numbered, cycled] of seeded) await seedCopies(app, collection, count, numbered, cycled);
  await commandData(app, "write_collection", { collection: "payments", docs: seedPayments(orgId, count) });
  const roles = ["user", "user", "manager", "admin"];
  await seedCopies(app, "users", members, ["firstName", "lastName"], { role: roles, "public_metadata.role": roles });
  return seeded.length + 1;
}
