// The receipt saved as an A4 PDF of text: what the printable form holds, in
// its order, written line by line (so the file is searched and copied as the
// receipt reads), flowing onto further pages when it is long, never scaled
// down. The logo keeps its own shape; a long company name wraps above the
// tagline.
import { downloadBlob, lineHeight, openTextPdf, type TextPdf } from "@/platform/files";
import { receiptDesignFromOrg, DEFAULT_LOGO_URL } from "./design";
import { drawReceiptQr } from "./figures";
import { printableReceipt, type MerchantLine, type PrintableReceipt } from "./printable";
import type { PosReceipt, ReceiptDesign } from "./types";

const MARGIN_MM = 8;
/** The box the logo fits in, by its own shape. */
const LOGO_MM = 30;
const QR_MM = 32;
const MUTED = "#666666";

/** An image as PNG data with its size in pixels, or null when it cannot be drawn. */
export function imageData(url: string): Promise<{ data: string; width: number; height: number } | null> {
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => {
      try {
        const canvas = document.createElement("canvas");
        canvas.width = img.naturalWidth;
        canvas.height = img.naturalHeight;
        canvas.getContext("2d")?.drawImage(img, 0, 0);
        resolve(img.naturalWidth > 0 ? { data: canvas.toDataURL("image/png"), width: img.naturalWidth, height: img.naturalHeight } : null);
      } catch {
        resolve(null);
      }
    };
    img.onerror = () => resolve(null);
    img.src = url;
  });
}

/** The logo, else the default one when it does not load; null when neither does. */
async function logoOf(url: string) {
  return (await imageData(url)) ?? (url !== DEFAULT_LOGO_URL ? imageData(DEFAULT_LOGO_URL) : null);
}

function writeMerchant(pdf: TextPdf, lines: MerchantLine[], x: number, width: number) {
  for (const l of lines) {
    if (l.kind === "name") pdf.paragraph(l.text, { size: 16, bold: true }, x, width);
    else if (l.kind === "tagline") pdf.paragraph(l.text, { size: 9, colour: MUTED }, x, width);
    else if (l.strong !== undefined) pdf.paragraph(`${l.text}${l.strong}`, { size: 10 }, x, width);
    else pdf.paragraph(l.text, { size: l.kind === "muted" ? 9 : 10, colour: l.kind === "muted" ? MUTED : undefined }, x, width);
  }
}

/** Writes the receipt into a PDF that is open. */
export async function writeReceipt(pdf: TextPdf, r: PrintableReceipt, qr: string | null): Promise<void> {
  const logo = r.logo ? await logoOf(r.logo) : null;
  const top = pdf.at;
  let textX = pdf.left;
  let logoBottom = top;
  if (logo) {
    const scale = LOGO_MM / Math.max(logo.width, logo.height);
    const w = logo.width * scale;
    const h = logo.height * scale;
    pdf.image(logo.data, w, h);
    logoBottom = pdf.at;
    pdf.at = top;
    textX = pdf.left + w + 5;
  }
  writeMerchant(pdf, r.merchant, textX, pdf.left + pdf.width - textX);
  pdf.at = Math.max(pdf.at, logoBottom);

  pdf.gap(3);
  pdf.paragraph("Items:", { size: 12, bold: true });
  pdf.rule();
  for (const line of r.items) {
    pdf.row(line.label, line.value);
    pdf.gap(1);
  }
  pdf.rule();
  for (const t of r.totals) {
    pdf.row(t.label, t.value, { bold: true });
    pdf.gap(1);
  }
  if (r.method) {
    pdf.gap(2);
    pdf.paragraph(r.method, { align: "center" });
  }
  if (r.fiscal) {
    pdf.gap(2);
    pdf.paragraph(`Fiscal invoice${r.fiscal.day}`, { bold: true });
    for (const l of r.fiscal.lines) pdf.paragraph(l);
  }
  if (r.qr && qr) {
    pdf.gap(2);
    pdf.image(qr, QR_MM, QR_MM, "center");
  }
  if (r.footer !== null) {
    pdf.gap(2);
    pdf.paragraph(r.footer, { size: 9, colour: MUTED, align: "center" });
  }
  pdf.gap(lineHeight(10));
}

export async function downloadReceiptPdf(receipt: PosReceipt, design?: ReceiptDesign): Promise<void> {
  const d = design ?? receiptDesignFromOrg({});
  const r = printableReceipt(receipt, d);
  let qr: string | null = null;
  if (r.qr) {
    try {
      qr = await drawReceiptQr(receipt, 200);
    } catch (err) {
      console.error("Failed to generate QR code:", err);
    }
  }
  const pdf = await openTextPdf(MARGIN_MM, `Receipt ${receipt.id}`);
  await writeReceipt(pdf, r, qr);
  downloadBlob(pdf.blob(), `receipt-${receipt.id}.pdf`);
}
