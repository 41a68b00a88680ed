// The reports page's PDF: the export area captured at twice the screen scale
// and placed at the top left of portrait A4 pages, as wide as the page; an
// area taller than one page goes on as many pages as it needs. Elements marked
// PDF_SKIP (the export buttons) are left out of the capture.
import { toCanvas } from 'html-to-image';
import { downloadBlob, pagedPdf } from '@/platform/files';

/** The attribute that leaves an element (the export buttons) out of the capture. */
export const PDF_SKIP = 'data-pdf-skip';

const kept = (node: HTMLElement) => !(node instanceof Element && node.hasAttribute(PDF_SKIP));

export async function exportElementPdf(element: HTMLElement, fileName: string): Promise<void> {
  const canvas = await toCanvas(element, { pixelRatio: 2, backgroundColor: '#ffffff', filter: kept });
  downloadBlob(pagedPdf(canvas, 0).output('blob'), fileName);
}
