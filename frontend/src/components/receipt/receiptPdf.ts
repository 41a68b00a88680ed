// The receipt saved as an A4 PDF: the printable HTML rasterised, then placed
// page by page in equal strips (never scaled down to fit one page).
import { toCanvas } from "html-to-image";
import { jsPDF } from "jspdf";
import { downloadBlob } from "@/platform/files";
import { buildReceiptHtml } from "./receiptHtml";
import type { PosReceipt, ReceiptDesign } from "./types";

const MARGIN_MM = 8;
const ON_CANVAS: Partial<CSSStyleDeclaration> = { position: "static", left: "0", top: "0" };

/** Pixel rows of each page's strip: one strip when the image fits. */
export function pdfStrips(imageWidthPx: number, imageHeightPx: number, pageWidthMm: number, pageHeightMm: number) {
  const drawWidth = pageWidthMm - 2 * MARGIN_MM;
  const mmPerPx = drawWidth / imageWidthPx;
  const usable = pageHeightMm - 2 * MARGIN_MM;
  if (imageHeightPx * mmPerPx <= usable) return [{ y: 0, height: imageHeightPx }];
  const strip = Math.floor(usable / mmPerPx);
  const out: Array<{ y: number; height: number }> = [];
  for (let y = 0; y < imageHeightPx; y += strip) out.push({ y, height: Math.min(strip, imageHeightPx - y) });
  return out;
}

function bodyOf(html: string): string {
  const doc = new DOMParser().parseFromString(html, "text/html");
  const style = doc.querySelector("style")?.outerHTML ?? "";
  return style + doc.body.innerHTML;
}

export async function downloadReceiptPdf(receipt: PosReceipt, design?: ReceiptDesign): Promise<void> {
  const html = await buildReceiptHtml(receipt, design);
  const box = document.createElement("div");
  Object.assign(box.style, { position: "fixed", left: "-9999px", top: "0", width: "760px", background: "#fff" });
  try {
    const inner = document.createElement("div");
    inner.innerHTML = bodyOf(html);
    box.appendChild(inner);
    document.body.appendChild(box);
    // The copy that is drawn keeps every style of the container but its place
    // off screen, which would leave the drawing white.
    const canvas = await toCanvas(box, { pixelRatio: 2, backgroundColor: "#ffffff", style: ON_CANVAS });
    const pdf = new jsPDF({ orientation: "portrait", unit: "mm", format: "a4" });
    const pageW = pdf.internal.pageSize.getWidth();
    const pageH = pdf.internal.pageSize.getHeight();
    const drawW = pageW - 2 * MARGIN_MM;
    const mmPerPx = drawW / canvas.width;
    pdfStrips(canvas.width, canvas.height, pageW, pageH).forEach((s, i) => {
      const part = document.createElement("canvas");
      part.width = canvas.width;
      part.height = s.height;
      part.getContext("2d")?.drawImage(canvas, 0, s.y, canvas.width, s.height, 0, 0, canvas.width, s.height);
      if (i > 0) pdf.addPage();
      pdf.addImage(part.toDataURL("image/png"), "PNG", MARGIN_MM, MARGIN_MM, drawW, s.height * mmPerPx);
    });
    downloadBlob(pdf.output("blob"), `receipt-${receipt.id}.pdf`);
  } finally {
    box.remove();
  }
}
