// The reports page's choices: periods, tabs, chart series and the trend CSV.
import { csvAmount, toCsv } from '@/platform/files';
import { toNumber } from './money';

export const PERIODS = [
  { value: '7d', label: 'Last 7 days' },
  { value: '30d', label: 'Last 30 days' },
  { value: '90d', label: 'Last 3 months' },
  { value: '12m', label: 'Last 12 months' },
] as const;

export const periodLabel = (code: string): string => PERIODS.find((p) => p.value === code)?.label ?? code;

export const TABS = ['Overview', 'Sales', 'Finance', 'Inventory'] as const;

export interface TrendMonth {
  label: string;
  posRevenue: number;
  financeRevenue: number;
  cashierRevenue: number;
  expenses: number;
}

export interface ReportsData {
  summary: Record<string, unknown>;
  trend: TrendMonth[];
  topProducts: Array<{ name: string; quantity: number; revenue: number }>;
  paymentMix: Array<{ method: string; amount: number; count: number }>;
}

const list = (v: unknown): Record<string, unknown>[] =>
  Array.isArray(v) ? v.filter((e): e is Record<string, unknown> => !!e && typeof e === 'object') : [];
const textOf = (v: unknown): string => (typeof v === 'string' ? v : v === undefined || v === null ? '' : String(v));

/** The reply's data in the shapes the page shows; absent figures are 0. */
export function readReports(data: Record<string, unknown> | null): ReportsData {
  const summary = data?.summary && typeof data.summary === 'object' ? (data.summary as Record<string, unknown>) : {};
  return {
    summary,
    trend: list(data?.trend).map((m) => ({ label: textOf(m.label), posRevenue: toNumber(m.posRevenue),
      financeRevenue: toNumber(m.financeRevenue), cashierRevenue: toNumber(m.cashierRevenue), expenses: toNumber(m.expenses) })),
    topProducts: list(data?.topProducts).map((p) => ({ name: textOf(p.name), quantity: toNumber(p.quantity), revenue: toNumber(p.revenue) })),
    paymentMix: list(data?.paymentMix).map((p) => ({ method: textOf(p.method), amount: toNumber(p.amount), count: toNumber(p.count) })),
  };
}

export interface Series {
  id: keyof Omit<TrendMonth, 'label'>;
  label: string;
  color: string;
  fill: string;
}

export function seriesFor(tab: number): Series[] {
  switch (TABS[tab]) {
    case 'Sales':
      return [{ id: 'posRevenue', label: 'POS revenue', color: '#0AA775', fill: 'rgba(10, 167, 117, 0.12)' }];
    case 'Finance':
      return [
        { id: 'financeRevenue', label: 'Invoice revenue', color: '#2196f3', fill: 'rgba(33, 150, 243, 0.1)' },
        { id: 'cashierRevenue', label: 'Cashier revenue', color: '#00897b', fill: 'rgba(0, 137, 123, 0.08)' },
        { id: 'expenses', label: 'Expenses', color: '#e57373', fill: 'rgba(229, 115, 115, 0.08)' },
      ];
    default:
      return [
        { id: 'posRevenue', label: 'Total sales (POS)', color: '#0AA775', fill: 'rgba(10, 167, 117, 0.1)' },
        { id: 'financeRevenue', label: 'Finance revenue', color: '#667eea', fill: 'rgba(102, 126, 234, 0.08)' },
      ];
  }
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/**
 * A trend month as a file writes it, 2026-07 for "Jul 26": a spreadsheet
 * reads "Jul 26" as the 26th of July. A label of another form stays as it is.
 */
export function monthOfLabel(label: string): string {
  const m = /^([A-Z][a-z]{2}) (\d{2})$/.exec(label);
  const at = m ? MONTHS.indexOf(m[1]) : -1;
  return m && at >= 0 ? `20${m[2]}-${String(at + 1).padStart(2, '0')}` : label;
}

/** The trend as CSV, one line per month; null when there is no month. */
export function trendCsv(trend: TrendMonth[]): string | null {
  if (trend.length === 0) return null;
  return toCsv(['Period', 'POS revenue', 'Finance revenue', 'Expenses'],
    trend.map((m) => [monthOfLabel(m.label), csvAmount(m.posRevenue), csvAmount(m.financeRevenue), csvAmount(m.expenses)]), 'needed');
}

