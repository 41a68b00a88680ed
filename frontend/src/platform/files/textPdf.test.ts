import { describe, expect, it } from 'vitest';
import { openTextPdf } from './textPdf';
import { pdfTextOf } from '../testing/pdfText';

describe('PDFs of text', () => {
  it('keeps every character of what is written: signs, colons, brackets and any letter of a name', async () => {
    const pdf = await openTextPdf(10);
    const words = ['Net income -$4,967.94', 'Date: Dec 3, 2026, 03:38 AM', 'VAT (15.5%) $1.09', 'Tea × 2 · Chipo Mutasa — Ŋwana, Zoë & Søren'];
    for (const w of words) pdf.paragraph(w);
    pdf.row('Total', '-$12.76', { bold: true });
    const { text } = await pdfTextOf(pdf.blob());
    for (const w of words) expect(text).toContain(w);
    expect(text).toMatch(/Total\s+-\$12\.76/);
  });

  it('wraps a long text within its width and flows a long table onto further pages, its heading on each', async () => {
    const pdf = await openTextPdf(10);
    const name = 'Mutasa Hardware and Building Supplies of Greater Harare Metropolitan Province (Private) Limited';
    pdf.paragraph(name, { size: 16, bold: true }, 50, 60);
    const lines = pdf.wrap(name, 60, { size: 16, bold: true });
    expect(lines.length).toBeGreaterThan(2);
    expect(lines.every((l) => pdf.measure(l, { size: 16, bold: true }) <= 60.01)).toBe(true);
    pdf.table([{ title: 'Product', share: 0.6 }, { title: 'Revenue', share: 0.4, align: 'right' }],
      Array.from({ length: 120 }, (_, i) => [`Product ${i + 1}`, `$${i + 1}.00`]));
    const { text, pages } = await pdfTextOf(pdf.blob());
    expect(pages).toBeGreaterThanOrEqual(3);
    expect(text.match(/Product\s+Revenue/g)?.length).toBe(pages);
    for (const i of [1, 60, 120]) expect(text).toMatch(new RegExp(`Product ${i}\\s+\\$${i}\\.00`));
    expect(text.replace(/\s+/g, ' ')).toContain(name);
  });
});
