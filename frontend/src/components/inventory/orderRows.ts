// Purchase orders and till sales as one list of order rows.
import { csvAmount, csvDateTime, toCsv } from "@/platform/files";
import type { Item } from "./stock";

export interface OrderRow {
  id: string;
  type: "purchase" | "sales";
  reference: string;
  partner: string;
  total: number;
  status: string;
  date: string;
  itemsCount: number;
  extra: string | number;
}

const s = (v: unknown) => (typeof v === "string" && v ? v : undefined);
const idOf = (v: unknown) => (v && typeof v === "object" ? s((v as Item).$oid) : s(v));
const lines = (v: unknown) => (Array.isArray(v) ? (v as Item[]) : []);
const sumQty = (v: unknown) => lines(v).reduce((n, l) => n + (Number(l.quantity) || 0), 0);
/** A purchase order's lines: `lines` as the procurement page stores them, else the older keys. */
const poLinesOf = (p: Item) => p.lines ?? p.lineItems ?? p.items;

export const STATUS_LABELS: Record<string, string> = {
  draft: "Draft",
  sent: "Sent",
  approved: "Approved",
  received: "Received",
  cancelled: "Cancelled",
  pending: "Pending",
  completed: "Completed",
  refunded: "Refunded",
};

export function orderRows(purchases: Item[], sales: Item[], now = new Date()): OrderRow[] {
  const date = (v: unknown) => s(v) ?? now.toISOString();
  const rows: OrderRow[] = [
    ...purchases.map((p, i): OrderRow => {
      const po = idOf(p.poNumber);
      return {
        id: idOf(p._id) ?? po ?? `PO-${i}`,
        type: "purchase",
        reference: po ? `PO-${po.slice(-6)}` : "Purchase Order",
        partner: s(p.vendor) ?? "Unknown vendor",
        total: Number(p.total) || 0,
        status: s(p.status) ?? "draft",
        date: date(p.createdAt),
        itemsCount: sumQty(poLinesOf(p)),
        extra: lines(poLinesOf(p)).length,
      };
    }),
    ...sales.map((o, i): OrderRow => ({
      id: idOf(o._id) ?? idOf(o.orderId) ?? `SO-${i}`,
      type: "sales",
      reference: idOf(o.orderId) ?? "POS Order",
      partner: s(o.customerName) ?? "Walk-in customer",
      total: Number(o.total) || 0,
      status: s(o.status) ?? "pending",
      date: date(o.createdAt),
      itemsCount: sumQty(o.items),
      extra: s(o.paymentMethod) ?? "",
    })),
  ];
  return rows.sort((a, b) => b.date.localeCompare(a.date));
}

export const ordersCsv = (rows: OrderRow[]) =>
  toCsv(
    ["Type", "Reference", "Partner", "Total", "Status", "Date", "Items"],
    rows.map((r) => [r.type, r.reference, r.partner, csvAmount(r.total), r.status, csvDateTime(r.date), r.itemsCount]),
  );
