// What both receipt forms compute from a receipt: change, QR data, dates, money.
import QRCode from "qrcode";
import { roundMoney } from "@/platform/formats";
import type { PosReceipt, ReceiptEntry } from "./types";

export function nonEmpty(value: unknown): value is string {
  return typeof value === "string" && value.trim() !== "";
}

/** The change to show: the recorded change, else for cash the paid amount less the total, at cents. */
export function receiptChange(r: PosReceipt): number {
  const p = r.payment ?? { method: "" };
  if (typeof p.changeAmount === "number") return p.changeAmount;
  if (p.method === "cash" && typeof p.paidAmount === "number") return Math.max(0, roundMoney(p.paidAmount - r.total));
  return 0;
}

/** A line's amount: the stored one, else its price times its quantity. */
export function entryAmount(e: ReceiptEntry): number {
  return typeof e.lineTotal === "number" ? e.lineTotal : Number(e.item?.price) * Number(e.qty);
}

/** The fiscal verification address when fiscalised, else the id and total as JSON. */
export function receiptQrData(r: PosReceipt): string {
  const url = r.fiscal?.qrCodeUrl;
  if (r.fiscal && nonEmpty(url)) return url;
  return JSON.stringify({ id: r.id, total: r.total });
}

export function drawReceiptQr(r: PosReceipt, width: number): Promise<string> {
  return QRCode.toDataURL(receiptQrData(r), { width, margin: 1 });
}

export function formatReceiptDate(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return iso;
  return d.toLocaleString("en-US", {
    year: "numeric",
    month: "short",
    day: "numeric",
    hour: "2-digit",
    minute: "2-digit",
  });
}

export function capitalise(text: string): string {
  return text ? text.charAt(0).toUpperCase() + text.slice(1) : text;
}

export function paynowNumberOf(r: PosReceipt): string | undefined {
  const p = r.payment ?? {};
  if (nonEmpty(p.paynowNumber)) return p.paynowNumber;
  if (nonEmpty(p.ecocashNumber)) return p.ecocashNumber;
  return undefined;
}

export const HEADER_KEYS = [
  "showLogo",
  "showCompanyName",
  "showTagline",
  "showPhone",
  "showEmail",
  "showAddress",
  "showTable",
  "showReceiptId",
  "showDate",
] as const;
