// Purchase orders as the procurement page reads and writes them.
import { csvAmount, csvDate, toCsv } from "@/platform/files";
import { localeText } from "@/platform/formats";

export type Doc = Record<string, unknown>;
export interface PoLine {
  description: string;
  quantity: number;
  unitPrice: number;
  total: number;
}

export const freshLine = (): PoLine => ({ description: "", quantity: 1, unitPrice: 0, total: 0 });
export const lineWith = (l: PoLine, patch: Partial<PoLine>): PoLine => {
  const next = { ...l, ...patch };
  return { ...next, total: next.quantity * next.unitPrice };
};
export const linesTotal = (lines: PoLine[]) => lines.reduce((s, l) => s + l.total, 0);

const text = (v: unknown) => (typeof v === "string" ? v : v && typeof v === "object" && typeof (v as Doc).$oid === "string" ? ((v as Doc).$oid as string) : "");
export const poNumber = (po: Doc) => text(po.poNumber) || text(po._id);
export const poStatus = (po: Doc) => text(po.status) || "draft";
export const poLines = (po: Doc): PoLine[] => (Array.isArray(po.lines) ? (po.lines as PoLine[]) : []);
export const poDate = (po: Doc) => {
  const d = new Date(text(po.createdAt));
  return Number.isNaN(d.getTime()) ? "" : localeText(d, "en-US", { year: "numeric", month: "short", day: "numeric" }, "date");
};

export const poCsv = (list: Doc[]) =>
  toCsv(
    ["PO", "Vendor", "Status", "Total", "Date"],
    list.map((po) => [poNumber(po).slice(-8), text(po.vendor), poStatus(po), csvAmount(Number(po.total) || 0), csvDate(po.createdAt)]),
  );

export function spendByVendor(list: Doc[]) {
  const m = new Map<string, number>();
  for (const po of list)
    if (poStatus(po) !== "cancelled" && text(po.vendor)) m.set(text(po.vendor), (m.get(text(po.vendor)) ?? 0) + (Number(po.total) || 0));
  return [...m].map(([vendor, total]) => ({ vendor, total })).sort((a, b) => b.total - a.total).slice(0, 8);
}
