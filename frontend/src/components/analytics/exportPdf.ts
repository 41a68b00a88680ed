// The reports page's PDF: the export area captured as an image at twice the
// screen scale, placed at the top left of one portrait A4 page, as wide as
// the page (what lies below the page is cut off). Elements marked PDF_SKIP
// (the export buttons) are left out of the capture.
import { toPng } from 'html-to-image';
import { jsPDF } from 'jspdf';
import { downloadBlob } from '@/platform/files';

/** The attribute that leaves an element (the export buttons) out of the capture. */
export const PDF_SKIP = 'data-pdf-skip';

const kept = (node: HTMLElement) => !(node instanceof Element && node.hasAttribute(PDF_SKIP));

export async function exportElementPdf(element: HTMLElement, fileName: string): Promise<void> {
  const png = await toPng(element, { pixelRatio: 2, backgroundColor: '#ffffff', filter: kept });
  const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4' });
  const props = doc.getImageProperties(png);
  const width = doc.internal.pageSize.getWidth();
  doc.addImage(png, 'PNG', 0, 0, width, (props.height * width) / props.width, undefined, 'FAST');
  downloadBlob(doc.output('blob'), fileName);
}
