// Stored orders as the history shows them and as reprinted receipts.
import type { PosReceipt, ReceiptFiscal, ReceiptPayment } from "@/components/receipt";
import { idText } from "./catalogue";
import type { FiscalLine } from "./checkout";
import { localeText } from "@/platform/formats";

export type PosOrderDoc = Record<string, unknown>;

const n = (v: unknown, d: number) => (typeof v === "number" && Number.isFinite(v) ? v : d);
const s = (v: unknown) => (typeof v === "string" ? v : undefined);
const lines = (o: PosOrderDoc) => (Array.isArray(o.items) ? (o.items as Record<string, unknown>[]) : []);

export const orderKey = (o: PosOrderDoc) => s(o.orderId) || idText(o._id);
export const orderStatus = (o: PosOrderDoc) => s(o.status) || "completed";
export const fiscalReceiptId = (o: PosOrderDoc) =>
  o.fiscal && typeof o.fiscal === "object" ? (o.fiscal as ReceiptFiscal).receiptId : undefined;

/** The sale's figures as the order stores them: the subtotal is the total where none is stored, the tax 0. */
export function orderFigures(o: PosOrderDoc): { subtotal: number; tax: number; total: number } {
  const total = n(o.total, 0);
  return { subtotal: n(o.subtotal, total), tax: n(o.tax, 0), total };
}

/** Each line's stored amount before VAT, where the order keeps one. */
export const orderLineTotals = (o: PosOrderDoc): (number | undefined)[] =>
  lines(o).map((l) => (typeof l.lineTotal === "number" && Number.isFinite(l.lineTotal) ? l.lineTotal : undefined));

/** The payment as the order stores it: its method, its reference and, for cash, what was handed over. */
function orderPayment(o: PosOrderDoc): ReceiptPayment {
  const method = s(o.paymentMethod) || "cash";
  return {
    method,
    ...(s(o.paymentReference) ? { reference: s(o.paymentReference) } : {}),
    ...(method === "cash" && typeof o.paidAmount === "number" && Number.isFinite(o.paidAmount) ? { paidAmount: o.paidAmount } : {}),
  };
}

export function orderToReceipt(o: PosOrderDoc): PosReceipt {
  return {
    id: orderKey(o),
    date: s(o.createdAt) || new Date().toISOString(),
    ...(s(o.tableNumber) ? { table: s(o.tableNumber) } : {}),
    entries: lines(o).map((l, i) => ({
      item: { id: s(l.itemId) || String(i), name: s(l.name) || "Item", price: n(l.price, 0) },
      qty: n(l.quantity, 1),
      ...(typeof l.lineTotal === "number" && Number.isFinite(l.lineTotal) ? { lineTotal: l.lineTotal } : {}),
    })),
    ...orderFigures(o),
    payment: orderPayment(o),
    ...(s(o.completedByName) || s(o.createdByName) ? { cashierName: s(o.completedByName) || s(o.createdByName) } : {}),
    ...(o.fiscal && typeof o.fiscal === "object" ? { fiscal: o.fiscal as ReceiptFiscal } : {}),
  };
}

export function receiptToOrder(r: PosReceipt): PosOrderDoc {
  return {
    _id: r.id,
    orderId: r.id,
    total: r.total,
    createdAt: r.date,
    paymentMethod: r.payment?.method,
    status: "completed",
    items: (r.entries ?? []).map((e) => ({ name: e.item?.name, quantity: e.qty })),
    ...(r.fiscal ? { fiscal: r.fiscal } : {}),
  };
}

/** The order's lines and payment as the fiscaliser takes them again. */
export function orderFiscalLines(o: PosOrderDoc): { lines: FiscalLine[]; taxEnabled: boolean; method: string; total: number } {
  return {
    lines: lines(o).map((l) => ({ name: s(l.name) || "Item", price: n(l.price, 0), quantity: n(l.quantity, 1) })),
    taxEnabled: n(o.tax, 0) > 0,
    method: s(o.paymentMethod) || "cash",
    total: n(o.total, 0),
  };
}

export function itemCount(o: PosOrderDoc): number {
  return lines(o).reduce((sum, l) => sum + n(l.quantity, 1), 0);
}

export function orderTime(iso: unknown, now = new Date()): string {
  const d = new Date(typeof iso === "string" ? iso : "");
  if (Number.isNaN(d.getTime())) return "—";
  const time = localeText(d, undefined, { hour: "2-digit", minute: "2-digit" }, "time");
  if (d.toDateString() === now.toDateString()) return time;
  const opts: Intl.DateTimeFormatOptions = { month: "short", day: "numeric" };
  if (d.getFullYear() !== now.getFullYear()) opts.year = "numeric";
  return `${localeText(d, undefined, opts, "date")} ${time}`;
}
