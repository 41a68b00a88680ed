// The reports page's PDF: what its export area shows, written as text on A4
// pages (the chosen tab's trend drawn as lines over a money axis, the trend's
// figures month by month, the best sellers or the stock snapshot, the takings
// by payment method), so that every figure is read, copied and searched with
// its sign, and nothing is cut at a card's edge. It goes on over as many
// pages as it needs.
import { downloadBlob, lineHeight, openTextPdf, type PdfBox, type TextPdf } from '@/platform/files';
import { formatGrouped, formatMoney, formatMoneyAbs, formatMoneyTick } from '@/platform/formats';
import type { ReportsData, Series, TrendMonth } from './reportsFigures';

const MUTED = '#666666';
const GRID = '#e6e6e6';

export interface ReportsPdf {
  tab: string;
  periodLabel: string;
  figures: ReportsData;
  series: Series[];
}

/** About `count` round steps from the lowest to the highest value, 0 among them. */
export function axisTicks(values: number[], count = 5): number[] {
  const lo = Math.min(0, ...values);
  const hi = Math.max(0, ...values);
  if (hi === lo) return [0, 1];
  const raw = (hi - lo) / count;
  const power = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 2.5, 5, 10].map((m) => m * power).find((s) => s >= raw) ?? raw;
  const ticks: number[] = [];
  for (let t = Math.floor(lo / step) * step; t <= hi + step / 2; t += step) ticks.push(Math.round(t / step) * step);
  if (ticks[ticks.length - 1] < hi) ticks.push(ticks[ticks.length - 1] + step);
  return ticks;
}

/** The trend as lines over the box: money ticks on the left, the months below, the legend under them. */
function drawTrend(pdf: TextPdf, box: PdfBox, trend: TrendMonth[], series: Series[]) {
  const doc = pdf.doc;
  const ticks = axisTicks(trend.flatMap((m) => series.map((s) => m[s.id])));
  const lo = ticks[0];
  const hi = ticks[ticks.length - 1];
  const tickSize = 8;
  const axisWidth = Math.max(...ticks.map((t) => pdf.measure(formatMoneyTick(t), { size: tickSize }))) + 3;
  const legendHeight = lineHeight(9) + 2;
  const plot = { x: box.x + axisWidth, y: box.y + 2, width: box.width - axisWidth - 4, height: box.height - lineHeight(tickSize) - legendHeight - 6 };
  const yOf = (v: number) => plot.y + plot.height - ((v - lo) / (hi - lo)) * plot.height;
  const xOf = (i: number) => plot.x + (trend.length === 1 ? plot.width / 2 : (i * plot.width) / (trend.length - 1));
  doc.setLineWidth(0.2);
  for (const t of ticks) {
    doc.setDrawColor(GRID);
    doc.line(plot.x, yOf(t), plot.x + plot.width, yOf(t));
    pdf.setType({ size: tickSize, colour: MUTED });
    doc.text(formatMoneyTick(t), plot.x - 2, yOf(t) + 1, { align: 'right' });
  }
  // Month labels where they fit, the first and the last always.
  const every = Math.max(1, Math.ceil((trend.length * (pdf.measure('Mmm 00', { size: tickSize }) + 2)) / plot.width));
  trend.forEach((m, i) => {
    if (i % every !== 0 && i !== trend.length - 1) return;
    pdf.setType({ size: tickSize, colour: MUTED });
    doc.text(m.label, xOf(i), plot.y + plot.height + lineHeight(tickSize), { align: 'center' });
  });
  for (const s of series) {
    doc.setDrawColor(s.color);
    doc.setLineWidth(0.6);
    const points = trend.map((m, i) => [xOf(i), yOf(m[s.id])] as const);
    for (let i = 1; i < points.length; i++) doc.line(points[i - 1][0], points[i - 1][1], points[i][0], points[i][1]);
    if (points.length === 1) doc.circle(points[0][0], points[0][1], 0.8, 'S');
  }
  // The legend: a short line of each series' colour before its name.
  let x = plot.x;
  const y = box.y + box.height - legendHeight / 2;
  for (const s of series) {
    doc.setDrawColor(s.color);
    doc.setLineWidth(0.8);
    doc.line(x, y - 1, x + 5, y - 1);
    pdf.setType({ size: 9 });
    doc.text(s.label, x + 7, y);
    x += 7 + pdf.measure(s.label, { size: 9 }) + 8;
  }
}

function heading(pdf: TextPdf, title: string, caption?: string) {
  pdf.gap(4);
  pdf.ensure(lineHeight(14) + lineHeight(9) * 3);
  pdf.paragraph(title, { size: 14, bold: true });
  if (caption) pdf.paragraph(caption, { size: 9, colour: MUTED });
  pdf.gap(1.5);
}

/** Writes the export area's figures into a PDF that is open. */
export function writeReports(pdf: TextPdf, r: ReportsPdf): void {
  const { figures, series } = r;
  pdf.paragraph(`Trend · ${r.periodLabel}`, { size: 9, colour: MUTED });
  pdf.paragraph(`${r.tab} performance`, { size: 16, bold: true });
  pdf.gap(2);
  if (figures.trend.length === 0) pdf.paragraph('No trend data for this period yet.', { colour: MUTED });
  else {
    drawTrend(pdf, pdf.box(80), figures.trend, series);
    pdf.gap(3);
    pdf.table(
      [{ title: 'Month', share: 0.25 }, ...series.map((s) => ({ title: s.label, share: 0.75 / series.length, align: 'right' as const }))],
      figures.trend.map((m) => [m.label, ...series.map((s) => formatMoney(m[s.id]))]),
    );
  }

  if (r.tab === 'Inventory') {
    const n = (key: string) => formatGrouped(figures.summary[key]);
    heading(pdf, 'Stock snapshot');
    pdf.row('Total SKUs', n('inventoryItems'), { bold: true });
    pdf.row('Low stock', n('lowStock'));
    pdf.row('Out of stock', n('outOfStock'));
  } else {
    heading(pdf, 'Top products', `By POS revenue · ${r.periodLabel}`);
    if (figures.topProducts.length === 0) pdf.paragraph('No POS sales in this period.', { colour: MUTED });
    else
      pdf.table(
        [{ title: 'Product', share: 0.6 }, { title: 'Qty', share: 0.15, align: 'right' }, { title: 'Revenue', share: 0.25, align: 'right' }],
        figures.topProducts.map((p) => [p.name, formatGrouped(p.quantity), formatMoneyAbs(p.revenue)]),
      );
  }

  if ((r.tab === 'Overview' || r.tab === 'Sales') && figures.paymentMix.length > 0) {
    heading(pdf, 'Payment methods');
    for (const p of figures.paymentMix) pdf.paragraph(`${p.method}: ${formatMoneyAbs(p.amount)} (${p.count})`);
  }
}

export async function exportReportsPdf(r: ReportsPdf, fileName: string): Promise<void> {
  const pdf = await openTextPdf(14, `Reports · ${r.tab} · ${r.periodLabel}`);
  writeReports(pdf, r);
  downloadBlob(pdf.blob(), fileName);
}
