import { csvAmount, csvDate, csvLine } from '@/platform/files';
import { tail } from '../dates';
import { timeOf } from '@/platform/formats';
import { formatMoney, formatMoneyAbs, toAmount } from '@/platform/formats';
import { type Rec } from '@/platform/bridge/replies';

export type RangeKey = 'all' | 'month' | 'quarter' | 'year' | 'custom';

export function rangeBounds(key: RangeKey, custom: { start: string; end: string }, now = new Date()): { start: Date | null; end: Date | null } {
  const y = now.getFullYear();
  const m = now.getMonth();
  if (key === 'custom') {
    if (!custom.start || !custom.end) return { start: null, end: null };
    const [ey, em, ed] = custom.end.split('-').map(Number);
    return { start: new Date(`${custom.start}T00:00:00.000Z`), end: new Date(ey, em - 1, ed, 23, 59, 59, 999) };
  }
  if (key === 'month') return { start: new Date(y, m, 1), end: new Date(y, m + 1, 0, 23, 59, 59, 999) };
  if (key === 'quarter') {
    const q = Math.floor(m / 3) * 3;
    return { start: new Date(y, q, 1), end: new Date(y, q + 3, 0, 23, 59, 59, 999) };
  }
  if (key === 'year') return { start: new Date(y, 0, 1), end: new Date(y, 11, 31, 23, 59, 59, 999) };
  return { start: null, end: null };
}

/** Items whose time (createdAt, else date) falls in the range; unbounded keeps all. */
export function inRange<T extends Rec>(items: readonly T[], b: { start: Date | null; end: Date | null }, key: RangeKey): T[] {
  if (!b.start) return [...items];
  return items.filter((i) => {
    const t = timeOf(i.createdAt ?? i.date);
    if (!t) return false;
    return t >= b.start! && (key !== 'custom' || !b.end || t <= b.end);
  });
}

/** What the revenue holds besides the paid invoices: the sales at the till
 *  and the register's net takings, each named apart. */
export function revenueParts(f: { paid: number; pos: number; cashier: number }, invoices: string): string {
  const parts = [invoices];
  if (f.pos !== 0) parts.push(`POS ${formatMoneyAbs(f.pos)}`);
  if (f.cashier !== 0) parts.push(`Cashier ${formatMoney(f.cashier)}`);
  return parts.join(' · ');
}

/** The counts come from the back end's digest of the range (finance_get_report_digest_cmd). */
export function reportFigures(
  summary: Rec | null,
  counts: { paidInvoices: number; pendingInvoices: number; overdueInvoices: number; approvedExpenses: number },
) {
  const R = toAmount(summary?.totalRevenue);
  const X = toAmount(summary?.totalExpenses);
  const N = summary && summary.netIncome !== undefined && summary.netIncome !== null ? toAmount(summary.netIncome) : R - X;
  const both = R + X;
  return {
    R,
    X,
    N,
    receivable: toAmount(summary?.accountsReceivable),
    pos: toAmount(summary?.posRevenue),
    cashier: toAmount(summary?.cashierRevenue),
    margin: R > 0 ? (N / R) * 100 : 0,
    paid: counts.paidInvoices,
    pending: counts.pendingInvoices,
    overdue: counts.overdueInvoices,
    approved: counts.approvedExpenses,
    revenueRatio: both ? ((R / both) * 100).toFixed(1) : '0',
    expenseRatio: both ? ((X / both) * 100).toFixed(1) : '0',
  };
}

export function reportCsv(key: RangeKey, f: ReturnType<typeof reportFigures>, invoices: readonly Rec[], expenses: readonly Rec[]): string {
  const item = (r: Rec, last: unknown) => csvLine([String(r._id ?? r.id ?? ''), csvDate(r.createdAt ?? r.date), csvAmount(toAmount(r.amount ?? r.total)), String(r.status ?? ''), String(last || 'N/A')]);
  return [
    csvLine(['Financial Report Summary']),
    csvLine([`Date Range: ${key}`]),
    '',
    csvLine(['Metric', 'Value']),
    csvLine(['Total Revenue', csvAmount(f.R)]),
    csvLine(['Total Expenses', csvAmount(f.X)]),
    csvLine(['Net Income', csvAmount(f.N)]),
    // A percentage is a number, as an amount is: a spreadsheet adds it up.
    csvLine(['Profit Margin (%)', csvAmount(f.margin)]),
    '',
    csvLine(['Invoices']),
    csvLine(['ID', 'Date', 'Amount', 'Status', 'Customer']),
    ...invoices.map((i) => item(i, i.customerName)),
    '',
    csvLine(['Expenses']),
    csvLine(['ID', 'Date', 'Amount', 'Status', 'Category']),
    ...expenses.map((e) => item(e, e.category)),
  ].join('\n');
}

export function cashierReport(txs: readonly Rec[]) {
  let sales = 0;
  let refunds = 0;
  const byType = new Map<string, number>();
  const byCategory = new Map<string, number>();
  const cashiers = new Set<string>();
  for (const tx of txs) {
    const a = toAmount(tx.amount);
    const out = tx.type === 'refund' || tx.type === 'withdrawal';
    if (tx.type === 'sale' || tx.type === 'deposit') sales += a;
    if (out) refunds += a;
    cashiers.add(String(tx.cashierId ?? 'unknown'));
    const signed = out ? -a : a;
    const t = String(tx.paymentType || 'Other');
    const c = String(tx.accountCategory || 'Other');
    byType.set(t, (byType.get(t) ?? 0) + signed);
    byCategory.set(c, (byCategory.get(c) ?? 0) + signed);
  }
  const list = (m: Map<string, number>) => [...m.entries()].map(([name, value]) => ({ name, value })).sort((a, b) => b.value - a.value);
  return { sales, refunds, net: sales - refunds, count: txs.length, cashiers: cashiers.size, byType: list(byType), byCategory: list(byCategory) };
}

/** Who took a cashier transaction: the name stored with it, else the end of the cashier's id, else "—". */
export function cashierOf(tx: Rec): string {
  const name = typeof tx.cashierName === 'string' ? tx.cashierName.trim() : '';
  if (name) return name;
  return tx.cashierId ? tail(tx.cashierId) : '—';
}
