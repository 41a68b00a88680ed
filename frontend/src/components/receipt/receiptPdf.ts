// The receipt saved as an A4 PDF: the printable HTML rasterised, then placed
// page by page in equal strips (never scaled down to fit one page).
import { toCanvas } from "html-to-image";
import { downloadBlob, pagedPdf, pdfStrips as stripsOf } from "@/platform/files";
import { DEFAULT_LOGO_URL } from "./design";
import { buildReceiptHtml } from "./receiptHtml";
import type { PosReceipt, ReceiptDesign } from "./types";

const MARGIN_MM = 8;
const ON_CANVAS: Partial<CSSStyleDeclaration> = { position: "static", left: "0", top: "0" };

/** The receipt's strips on A4 pages with the receipt's margins. */
export const pdfStrips = (imageWidthPx: number, imageHeightPx: number, pageWidthMm: number, pageHeightMm: number) =>
  stripsOf(imageWidthPx, imageHeightPx, pageWidthMm, pageHeightMm, MARGIN_MM);

/** Settles when the image has loaded or failed. */
function settled(img: HTMLImageElement): Promise<void> {
  if (img.complete) return Promise.resolve();
  return new Promise((resolve) => {
    img.addEventListener("load", () => resolve(), { once: true });
    img.addEventListener("error", () => resolve(), { once: true });
  });
}

/**
 * Every image of the receipt drawn before the receipt is rasterised: a logo
 * that fails falls back to the default one, and each is written into the copy
 * as data, so the drawing never waits on (or misses) a file it fetches itself.
 */
export async function inlineImages(root: HTMLElement): Promise<void> {
  for (const img of [...root.querySelectorAll("img")]) {
    await settled(img);
    if (img.naturalWidth === 0 && !img.src.endsWith(DEFAULT_LOGO_URL)) {
      img.onerror = null;
      img.src = DEFAULT_LOGO_URL;
      await settled(img);
    }
    if (img.naturalWidth === 0) {
      img.remove();
      continue;
    }
    try {
      const canvas = document.createElement("canvas");
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      canvas.getContext("2d")?.drawImage(img, 0, 0);
      img.src = canvas.toDataURL("image/png");
      await settled(img);
    } catch {
      // A drawing the page may not read back stays as it is.
    }
  }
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
    await inlineImages(box);
    // The copy that is drawn keeps every style of the container but its place
    // off screen, which would leave the drawing white.
    const canvas = await toCanvas(box, { pixelRatio: 2, backgroundColor: "#ffffff", style: ON_CANVAS });
    const pdf = pagedPdf(canvas, MARGIN_MM);
    downloadBlob(pdf.output("blob"), `receipt-${receipt.id}.pdf`);
  } finally {
    box.remove();
  }
}
