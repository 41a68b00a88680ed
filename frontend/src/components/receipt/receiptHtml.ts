// The printable receipt: a whole HTML document as text, every inserted text escaped.
import { receiptDesignFromOrg, DEFAULT_LOGO_URL } from "./design";
import { drawReceiptQr } from "./figures";
import { printableReceipt, type MerchantLine } from "./printable";
import type { PosReceipt, ReceiptDesign } from "./types";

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

function merchantLine(l: MerchantLine): string {
  if (l.kind === "name") return `<h2>${escapeHtml(l.text)}</h2>`;
  if (l.kind === "tagline") return `<div class="muted"><i>${escapeHtml(l.text)}</i></div>`;
  const strong = l.strong !== undefined ? `<b>${escapeHtml(l.strong)}</b>` : "";
  return `<div${l.kind === "muted" ? ' class="muted"' : ""}>${escapeHtml(l.text)}${strong}</div>`;
}

/** The printable HTML; `qrDataUrl` is the drawn QR image, when there is one. */
export function buildReceiptHtmlWithQr(
  receipt: PosReceipt,
  design: ReceiptDesign = receiptDesignFromOrg({}),
  qrDataUrl?: string | null,
): string {
  const r = printableReceipt(receipt, design);
  const parts: string[] = [];
  const logo = r.logo
    ? `<img src="${escapeHtml(r.logo)}" width="160" alt="" onerror="this.onerror=null;this.src='${DEFAULT_LOGO_URL}'">`
    : "";
  parts.push(`<div class="merchant">${logo}<div>${r.merchant.map(merchantLine).join("")}</div></div>`);
  parts.push(`<h3>Items:</h3><hr class="rule"><table>`);
  for (const line of r.items) parts.push(row(line.label, line.value));
  parts.push(`</table><hr class="rule"><table class="totals">`);
  for (const t of r.totals) parts.push(row(t.label, t.value, t.bold));
  parts.push(`</table>`);
  if (r.method) parts.push(`<div class="method">${escapeHtml(r.method)}</div>`);
  if (r.fiscal) {
    parts.push(
      `<div class="fiscal"><div><b>Fiscal invoice</b>${escapeHtml(r.fiscal.day)}</div>` +
        r.fiscal.lines.map((l) => `<div>${escapeHtml(l)}</div>`).join("") +
        `</div>`,
    );
  }
  if (r.qr && qrDataUrl) {
    parts.push(`<div class="qr"><img src="${escapeHtml(qrDataUrl)}" width="120" height="120" alt="QR"></div>`);
  }
  if (r.footer !== null) parts.push(`<div class="footer">${escapeHtml(r.footer)}</div>`);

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
