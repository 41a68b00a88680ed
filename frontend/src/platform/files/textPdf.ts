// The PDFs the app writes (receipts, reports) as text on A4 pages: every
// word is text a reader can copy and search, with its signs, colons and
// brackets, in the app's own typeface (embedded, so any character of a name
// shows). What is written flows from the top of the first page over as many
// pages as it needs; a line, a row or a drawing never straddles two pages.
// Sizes are in millimetres, type sizes in points.
import { jsPDF } from 'jspdf';

export type PdfAlign = 'left' | 'center' | 'right';

export interface PdfStyle {
  /** Points; 10 unless given. */
  size?: number;
  bold?: boolean;
  /** A CSS hex colour; black unless given. */
  colour?: string;
  align?: PdfAlign;
}

export interface PdfColumn {
  title: string;
  /** Share of the width, the columns' shares adding up to 1. */
  share: number;
  align?: PdfAlign;
}

/** The box a drawing of a page's own takes, in millimetres from the page's top left. */
export interface PdfBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

const PT = 25.4 / 72;
const LEADING = 1.35;
const FAMILY = 'Inter';

/** A line's height at a type size. */
export const lineHeight = (size: number) => size * PT * LEADING;

export class TextPdf {
  readonly doc: jsPDF;
  readonly left: number;
  readonly width: number;
  private readonly top: number;
  private readonly bottom: number;
  private y: number;

  constructor(doc: jsPDF, marginMm: number) {
    this.doc = doc;
    this.left = marginMm;
    this.top = marginMm;
    this.width = doc.internal.pageSize.getWidth() - 2 * marginMm;
    this.bottom = doc.internal.pageSize.getHeight() - marginMm;
    this.y = marginMm;
  }

  /** Sets the type (font, size, colour) of what is written or drawn next; answers the size. */
  setType(style: PdfStyle = {}): number {
    const size = style.size ?? 10;
    this.doc.setFont(FAMILY, style.bold ? 'bold' : 'normal');
    this.doc.setFontSize(size);
    this.doc.setTextColor(style.colour ?? '#000000');
    return size;
  }

  /** The width a text takes in a style. */
  measure(text: string, style: PdfStyle = {}): number {
    this.setType(style);
    return this.doc.getTextWidth(text);
  }

  /** The lines a text takes within a width: broken between words, a word longer than the width broken where it must. */
  wrap(text: string, width: number, style: PdfStyle = {}): string[] {
    this.setType(style);
    const lines: string[] = [];
    for (const paragraph of text.split('\n')) {
      const split = this.doc.splitTextToSize(paragraph, width) as string[];
      lines.push(...(split.length ? split : ['']));
    }
    return lines;
  }

  /** Starts a new page unless `height` more fits on this one. */
  ensure(height: number): void {
    if (this.y + height > this.bottom && this.y > this.top) {
      this.doc.addPage();
      this.y = this.top;
    }
  }

  gap(mm: number): void {
    this.y = Math.min(this.y + mm, this.bottom);
  }

  /** A text wrapped at the width (or `width` from `x`), line by line onto the pages. */
  paragraph(text: string, style: PdfStyle = {}, x = this.left, width = this.width): void {
    const size = this.setType(style);
    for (const line of this.wrap(text, width, style)) {
      this.ensure(lineHeight(size));
      this.writeLine(line, x, width, style, size);
      this.y += lineHeight(size);
    }
  }

  private writeLine(line: string, x: number, width: number, style: PdfStyle, size: number): void {
    this.setType(style);
    const baseline = this.y + size * PT * 1.05;
    const align = style.align ?? 'left';
    const at = align === 'center' ? x + width / 2 : align === 'right' ? x + width : x;
    this.doc.text(line, at, baseline, { align });
  }

  /** A label on the left and a value on the right of one row; a long label wraps beside the value. */
  row(label: string, value: string, style: PdfStyle = {}): void {
    const size = this.setType(style);
    const h = lineHeight(size);
    const valueWidth = value ? this.measure(value, style) : 0;
    const lines = this.wrap(label, Math.max(this.width - valueWidth - 4, this.width / 3), style);
    this.ensure(h * lines.length);
    const top = this.y;
    lines.forEach((line, i) => {
      this.y = top + i * h;
      this.writeLine(line, this.left, this.width, style, size);
    });
    this.y = top;
    if (value) this.writeLine(value, this.left, this.width, { ...style, align: 'right' }, size);
    this.y = top + h * lines.length;
  }

  /**
   * A table: a heading row in bold, then one row a line of cells, each cell
   * wrapped within its column; a row never parts across two pages, and a new
   * page repeats the heading.
   */
  table(columns: PdfColumn[], rows: string[][], style: PdfStyle = {}): void {
    if (rows.length === 0) return;
    const size = style.size ?? 10;
    const pad = 1.5;
    const widths = columns.map((c) => c.share * this.width);
    const xs = widths.map((_, i) => this.left + widths.slice(0, i).reduce((a, b) => a + b, 0));
    const cellLines = (cells: string[], bold: boolean) =>
      cells.map((c, i) => this.wrap(c, Math.max(widths[i] - 2 * pad, 1), { ...style, bold }));
    const draw = (cells: string[][], bold: boolean) => {
      const tall = Math.max(...cells.map((l) => l.length)) * lineHeight(size) + pad;
      const top = this.y;
      cells.forEach((lines, i) =>
        lines.forEach((line, n) => {
          this.y = top + n * lineHeight(size);
          this.writeLine(line, xs[i] + pad, widths[i] - 2 * pad, { ...style, bold, align: columns[i].align }, size);
        }),
      );
      this.y = top + tall;
      this.doc.setDrawColor('#dddddd');
      this.doc.setLineWidth(0.2);
      this.doc.line(this.left, this.y, this.left + this.width, this.y);
      this.y += pad;
    };
    const heading = cellLines(columns.map((c) => c.title), true);
    const headingHeight = Math.max(...heading.map((l) => l.length)) * lineHeight(size) + 2 * pad;
    const first = cellLines(rows[0], false);
    this.ensure(headingHeight + Math.max(...first.map((l) => l.length)) * lineHeight(size) + 2 * pad);
    draw(heading, true);
    for (const row of rows) {
      const cells = cellLines(row, !!style.bold);
      const height = Math.max(...cells.map((l) => l.length)) * lineHeight(size) + 2 * pad;
      if (this.y + height > this.bottom) {
        this.ensure(this.bottom);
        draw(heading, true);
      }
      draw(cells, !!style.bold);
    }
  }

  /** A thin rule across the width. */
  rule(colour = '#dddddd', gapMm = 2): void {
    this.ensure(2 * gapMm);
    this.y += gapMm;
    this.doc.setDrawColor(colour);
    this.doc.setLineWidth(0.3);
    this.doc.line(this.left, this.y, this.left + this.width, this.y);
    this.y += gapMm;
  }

  /** An image (a PNG or JPEG data address) at the size given, which keeps what the caller measured of its shape. */
  image(dataUrl: string, widthMm: number, heightMm: number, align: PdfAlign = 'left', x = this.left): void {
    this.ensure(heightMm);
    const at = align === 'center' ? this.left + (this.width - widthMm) / 2 : align === 'right' ? this.left + this.width - widthMm : x;
    const format = /^data:image\/jpe?g/i.test(dataUrl) ? 'JPEG' : 'PNG';
    this.doc.addImage(dataUrl, format, at, this.y, widthMm, heightMm, undefined, 'FAST');
    this.y += heightMm;
  }

  /** Room of `heightMm` at the place reached, on this page or the next, for a drawing of the caller's own. */
  box(heightMm: number): PdfBox {
    this.ensure(heightMm);
    const box = { x: this.left, y: this.y, width: this.width, height: heightMm };
    this.y += heightMm;
    return box;
  }

  /** Where the next line starts, from the page's top. */
  get at(): number {
    return this.y;
  }

  set at(y: number) {
    this.y = y;
  }

  pages(): number {
    return this.doc.getNumberOfPages();
  }

  blob(): Blob {
    return this.doc.output('blob');
  }
}

/** A new portrait A4 document with `marginMm` on every side, its fonts loaded. */
export async function openTextPdf(marginMm: number, title?: string): Promise<TextPdf> {
  const { pdfFontFiles } = await import('./pdfFonts');
  const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: true });
  doc.addFileToVFS('Inter-Regular.ttf', pdfFontFiles.regular);
  doc.addFont('Inter-Regular.ttf', FAMILY, 'normal');
  doc.addFileToVFS('Inter-Bold.ttf', pdfFontFiles.bold);
  doc.addFont('Inter-Bold.ttf', FAMILY, 'bold');
  if (title) doc.setProperties({ title });
  return new TextPdf(doc, marginMm);
}
