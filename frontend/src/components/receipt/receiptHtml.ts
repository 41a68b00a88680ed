// The printable receipt: a whole HTML document as text, every inserted text escaped.
import { receiptDesignFromOrg, safeImageUrl, DEFAULT_LOGO_URL } from "./design";
import {
  capitalise,
  drawReceiptQr,
  formatReceiptDate,
  money,
  nonEmpty,
  paynowNumberOf,
  receiptChange,
} from "./figures";
import type { PosReceipt, ReceiptDesign } from "./types";
import { vatLabel } from "./vat";

export function escapeHtml(value: unknown): string {
  return String(value ?? "")
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;")
    .replace(/'/g, "&#039;");
}

const STYLE = `body{font-family:Arial,Helvetica,sans-serif;color:#000;background:#fff;margin:0;padding:24px}
.muted{color:#666;font-size:12px}
table{width:100%;border-collapse:collapse}
td{padding:6px 8px}
.totals td{font-weight:bold}
.right{text-align:right}
.rule{border:0;border-top:1px solid #ddd;margin:8px 0}
.merchant{display:flex;gap:16px;align-items:flex-start}
.qr,.method{text-align:center}
.footer{text-align:center;color:#666;font-size:12px}`;

function row(label: string, value: string, bold = false): string {
  const b = bold ? ` style="font-weight:bold"` : "";
  return `<tr${b}><td>${escapeHtml(label)}</td><td class="right">${escapeHtml(value)}</td></tr>`;
}

/** The printable HTML; `qrDataUrl` is the drawn QR image, when there is one. */
export function buildReceiptHtmlWithQr(
  receipt: PosReceipt,
  design: ReceiptDesign = receiptDesignFromOrg({}),
  qrDataUrl?: string | null,
): string {
  const s = design.settings;
  const b = design.branding;
  const p = receipt.payment ?? { method: "" };
  const parts: string[] = [];

  const text: string[] = [];
  if (s.showCompanyName) text.push(`<h2>${escapeHtml(b.companyName)}</h2>`);
  if (s.showTagline && nonEmpty(b.tagline)) text.push(`<div class="muted"><i>${escapeHtml(b.tagline)}</i></div>`);
  if (s.showPhone && nonEmpty(b.phone)) text.push(`<div class="muted">Phone: ${escapeHtml(b.phone)}</div>`);
  if (s.showEmail && nonEmpty(b.email)) text.push(`<div class="muted">${escapeHtml(b.email)}</div>`);
  if (s.showAddress && nonEmpty(b.address)) text.push(`<div class="muted">${escapeHtml(b.address)}</div>`);
  if (s.showTable && nonEmpty(receipt.table)) text.push(`<div>Table: <b>${escapeHtml(receipt.table)}</b></div>`);
  if (s.showReceiptId) text.push(`<div class="muted">Receipt ID: ${escapeHtml(receipt.id)}</div>`);
  if (s.showDate) text.push(`<div class="muted">Date: ${escapeHtml(formatReceiptDate(receipt.date))}</div>`);
  if (nonEmpty(receipt.cashierName)) text.push(`<div class="muted">Cashier: ${escapeHtml(receipt.cashierName)}</div>`);
  const logo = s.showLogo
    ? `<img src="${escapeHtml(safeImageUrl(b.logoUrl))}" width="160" alt="" onerror="this.onerror=null;this.src='${DEFAULT_LOGO_URL}'">`
    : "";
  parts.push(`<div class="merchant">${logo}<div>${text.join("")}</div></div>`);

  parts.push(`<h3>Items:</h3><hr class="rule"><table>`);
  for (const e of receipt.entries ?? []) {
    const line = `${e.item?.name ?? ""} x ${e.qty}`;
    parts.push(row(line, money(Number(e.item?.price) * Number(e.qty))));
  }
  parts.push(`</table><hr class="rule"><table class="totals">`);
  if (s.showSubtotal) parts.push(row("Subtotal", money(receipt.subtotal)));
  if (s.showTax) parts.push(row(vatLabel(), money(receipt.tax)));
  parts.push(row("Total", money(receipt.total)));
  if (s.showPaidAmount && typeof p.paidAmount === "number") parts.push(row("Paid", money(p.paidAmount)));
  const change = receiptChange(receipt);
  if (s.showChange && change > 0) parts.push(row("Change", money(change), true));
  if (s.showPaymentReference && nonEmpty(p.reference)) parts.push(row("Reference", p.reference));
  const paynow = paynowNumberOf(receipt);
  if (s.showPaynowNumber && paynow) parts.push(row("PayNow", paynow));
  if (s.showCardReference && nonEmpty(p.cardReference)) parts.push(row("Card Ref", p.cardReference));
  parts.push(`</table>`);
  if (s.showPaymentMethod) parts.push(`<div class="method">Paid using ${escapeHtml(capitalise(p.method ?? ""))}</div>`);

  const f = receipt.fiscal;
  if (f) {
    parts.push(
      `<div class="fiscal"><div><b>Fiscal invoice</b> · Day ${escapeHtml(f.fiscalDayNo ?? "")}</div>` +
        `<div>Verification: ${escapeHtml(nonEmpty(f.verificationCode) ? f.verificationCode : "—")}</div>` +
        `<div>FDMS ID: ${escapeHtml(f.receiptId ?? "")}</div></div>`,
    );
  }
  if (s.showQrCode && qrDataUrl) {
    parts.push(`<div class="qr"><img src="${escapeHtml(qrDataUrl)}" width="120" height="120" alt="QR"></div>`);
  }
  if (s.showFooterMessage) parts.push(`<div class="footer">${escapeHtml(b.footerText)}</div>`);

  return (
    `<!DOCTYPE html><html><head><meta charset="utf-8"><title>Receipt ${escapeHtml(receipt.id)}</title>` +
    `<style>${STYLE}</style></head><body>${parts.join("")}</body></html>`
  );
}

/** The printable HTML document with its QR drawn (200 px, one-module quiet zone). */
export async function buildReceiptHtml(receipt: PosReceipt, design?: ReceiptDesign): Promise<string> {
  const d = design ?? receiptDesignFromOrg({});
  let qr: string | null = null;
  if (d.settings.showQrCode) {
    try {
      qr = await drawReceiptQr(receipt, 200);
    } catch (err) {
      console.error("Failed to generate QR code:", err);
    }
  }
  return buildReceiptHtmlWithQr(receipt, d, qr);
}
