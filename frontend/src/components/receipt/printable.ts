// What the printable receipt holds, in order, whatever it is written as (the
// HTML document, the PDF): the merchant block, the lines, the totals, the
// payment, the fiscal block, the QR and the footer, each under its toggle.
import { formatMoney } from "@/platform/formats";
import { safeImageUrl } from "./design";
import { capitalise, entryAmount, formatReceiptDate, nonEmpty, paynowNumberOf, receiptChange } from "./figures";
import type { PosReceipt, ReceiptDesign } from "./types";
import { vatLabel } from "./vat";

/** A line of the merchant block; `strong` follows `text` in bold. */
export interface MerchantLine {
  kind: "name" | "tagline" | "muted" | "plain";
  text: string;
  strong?: string;
}

export interface AmountRow {
  label: string;
  value: string;
  bold?: boolean;
}

export interface PrintableReceipt {
  /** The logo's address (a safe one), or null when the logo is off. */
  logo: string | null;
  merchant: MerchantLine[];
  items: AmountRow[];
  totals: AmountRow[];
  method: string | null;
  /** "Fiscal invoice" in bold, then the day and the codes. */
  fiscal: { day: string; lines: string[] } | null;
  qr: boolean;
  footer: string | null;
}

export function printableReceipt(receipt: PosReceipt, design: ReceiptDesign): PrintableReceipt {
  const s = design.settings;
  const b = design.branding;
  const p = receipt.payment ?? { method: "" };
  const merchant: MerchantLine[] = [];
  if (s.showCompanyName) merchant.push({ kind: "name", text: b.companyName });
  if (s.showTagline && nonEmpty(b.tagline)) merchant.push({ kind: "tagline", text: b.tagline });
  if (s.showPhone && nonEmpty(b.phone)) merchant.push({ kind: "muted", text: `Phone: ${b.phone}` });
  if (s.showEmail && nonEmpty(b.email)) merchant.push({ kind: "muted", text: b.email });
  if (s.showAddress && nonEmpty(b.address)) merchant.push({ kind: "muted", text: b.address });
  if (s.showTable && nonEmpty(receipt.table)) merchant.push({ kind: "plain", text: "Table: ", strong: receipt.table });
  if (s.showReceiptId) merchant.push({ kind: "muted", text: `Receipt ID: ${receipt.id}` });
  if (s.showDate) merchant.push({ kind: "muted", text: `Date: ${formatReceiptDate(receipt.date)}` });
  if (nonEmpty(receipt.cashierName)) merchant.push({ kind: "muted", text: `Cashier: ${receipt.cashierName}` });

  const items = (receipt.entries ?? []).map((e) => ({
    label: `${e.item?.name ?? ""} x ${e.qty}`,
    value: formatMoney(entryAmount(e)),
  }));

  const totals: AmountRow[] = [];
  if (s.showSubtotal) totals.push({ label: "Subtotal", value: formatMoney(receipt.subtotal) });
  if (s.showTax) totals.push({ label: vatLabel(), value: formatMoney(receipt.tax) });
  totals.push({ label: "Total", value: formatMoney(receipt.total) });
  if (s.showPaidAmount && typeof p.paidAmount === "number") totals.push({ label: "Paid", value: formatMoney(p.paidAmount) });
  const change = receiptChange(receipt);
  if (s.showChange && change > 0) totals.push({ label: "Change", value: formatMoney(change), bold: true });
  if (s.showPaymentReference && nonEmpty(p.reference)) totals.push({ label: "Reference", value: p.reference });
  const paynow = paynowNumberOf(receipt);
  if (s.showPaynowNumber && paynow) totals.push({ label: "PayNow", value: paynow });
  if (s.showCardReference && nonEmpty(p.cardReference)) totals.push({ label: "Card Ref", value: p.cardReference });

  const f = receipt.fiscal;
  return {
    logo: s.showLogo ? safeImageUrl(b.logoUrl) : null,
    merchant,
    items,
    totals,
    method: s.showPaymentMethod ? `Paid using ${capitalise(p.method ?? "")}` : null,
    fiscal: f
      ? {
          day: ` · Day ${String(f.fiscalDayNo ?? "")}`,
          lines: [`Verification: ${nonEmpty(f.verificationCode) ? f.verificationCode : "—"}`, `FDMS ID: ${String(f.receiptId ?? "")}`],
        }
      : null,
    qr: s.showQrCode,
    footer: s.showFooterMessage ? b.footerText : null,
  };
}
