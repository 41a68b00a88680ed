// A drawing (a receipt, a report) saved as an A4 portrait PDF at the page's
// width less its margins: on one page when it fits, otherwise cut into
// horizontal strips of one page's height each, one strip a page, never
// scaled down to fit.
import { jsPDF } from "jspdf";

/** Pixel rows of each page's strip: one strip when the image fits. */
export function pdfStrips(imageWidthPx: number, imageHeightPx: number, pageWidthMm: number, pageHeightMm: number, marginMm: number) {
  const mmPerPx = (pageWidthMm - 2 * marginMm) / imageWidthPx;
  const usable = pageHeightMm - 2 * marginMm;
  if (imageHeightPx * mmPerPx <= usable) return [{ y: 0, height: imageHeightPx }];
  const strip = Math.floor(usable / mmPerPx);
  const out: Array<{ y: number; height: number }> = [];
  for (let y = 0; y < imageHeightPx; y += strip) out.push({ y, height: Math.min(strip, imageHeightPx - y) });
  return out;
}

/** The canvas on as many A4 pages as it needs, `marginMm` on every side. */
export function pagedPdf(canvas: HTMLCanvasElement, marginMm: number): jsPDF {
  const pdf = new jsPDF({ orientation: "portrait", unit: "mm", format: "a4" });
  const pageW = pdf.internal.pageSize.getWidth();
  const pageH = pdf.internal.pageSize.getHeight();
  const drawW = pageW - 2 * marginMm;
  const mmPerPx = drawW / canvas.width;
  pdfStrips(canvas.width, canvas.height, pageW, pageH, marginMm).forEach((s, i) => {
    let part = canvas;
    if (s.y !== 0 || s.height !== canvas.height) {
      part = document.createElement("canvas");
      part.width = canvas.width;
      part.height = s.height;
      part.getContext("2d")?.drawImage(canvas, 0, s.y, canvas.width, s.height, 0, 0, canvas.width, s.height);
    }
    if (i > 0) pdf.addPage();
    pdf.addImage(part.toDataURL("image/png"), "PNG", marginMm, marginMm, drawW, s.height * mmPerPx, undefined, "FAST");
  });
  return pdf;
}
