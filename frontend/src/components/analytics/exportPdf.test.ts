import { describe, expect, it } from 'vitest';
import { openTextPdf } from '@/platform/files';
import { pdfTextOf } from '@/platform/testing/pdfText';
import { axisTicks, writeReports } from './exportPdf';
import { readReports, seriesFor, TABS } from './reportsFigures';

const months = ['Jul 26', 'Aug 26', 'Sep 26', 'Oct 26', 'Nov 26', 'Dec 26'];
const figures = readReports({
  summary: { inventoryItems: 12, lowStock: 2, outOfStock: 1 },
  trend: months.map((label, i) => ({ label, posRevenue: 250_000 + i * 1000.5, financeRevenue: 500, cashierRevenue: i === 5 ? -4967.94 : 0, expenses: 1120 })),
  topProducts: [{ name: 'Mazoe orange crush 2L concentrate (case of twelve bottles)', quantity: 1234, revenue: 15_000.5 }],
  paymentMix: [{ method: 'card', amount: 20, count: 1 }, { method: 'cash', amount: 15, count: 2 }],
});

async function textOf(tab: number) {
  const pdf = await openTextPdf(14);
  writeReports(pdf, { tab: TABS[tab], periodLabel: 'Last 6 months', figures, series: seriesFor(tab) });
  return pdfTextOf(pdf.blob());
}

describe('the reports PDF', () => {
  it('is text: the trend month by month with every sign, the best sellers whole and the payment methods', async () => {
    const { text } = await textOf(0);
    expect(text).toContain('Overview performance');
    expect(text).toMatch(/Dec 26\s+\$255,002\.50\s+\$500\.00/);
    expect(text).toMatch(/\$100K[\s\S]*\$0\b/);
    expect(text.replace(/\s+/g, ' ')).toContain('Mazoe orange crush 2L concentrate (case of twelve bottles) 1,234 $15,000.50');
    expect(text).toContain('cash: $15.00 (2)');
    const finance = await textOf(2);
    expect(finance.text).toMatch(/Dec 26\s+\$500\.00\s+-\$4,967\.94\s+\$1,120\.00/);
    expect(finance.text).not.toContain('Payment methods');
    const stock = await textOf(3);
    expect(stock.text).toMatch(/Low stock\s+2/);
  });

  it.each([
    [[0, 255_000], [0, 100_000, 200_000, 300_000]],
    [[-4967.94, 1120], [-6000, -4000, -2000, 0, 2000]],
    [[0, 0], [0, 1]],
  ])('steps a money axis over %j in round amounts', (values, ticks) => expect(axisTicks(values)).toEqual(ticks));
});
