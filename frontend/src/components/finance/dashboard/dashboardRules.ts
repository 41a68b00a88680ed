// Figures of the finance dashboard that the back end does not give.
import { formatMoney, toAmount } from '@/platform/formats';
import { type Rec } from '@/platform/bridge/replies';

export type Period = 'today' | 'week' | 'month' | 'year' | 'custom';

export function periodBounds(period: Period, now: Date, custom: { start: Date | null; end: Date | null }) {
  const y = now.getFullYear();
  const m = now.getMonth();
  const d = now.getDate();
  switch (period) {
    case 'today':
      return { start: new Date(y, m, d, 0, 0, 0), end: new Date(y, m, d, 23, 59, 59) };
    case 'week': {
      const day = now.getDay();
      return { start: new Date(y, m, d - day, 0, 0, 0, 0), end: new Date(y, m, d - day + 6, 23, 59, 59, 999) };
    }
    case 'month':
      return { start: new Date(y, m, 1, 0, 0, 0), end: new Date(y, m + 1, 0, 23, 59, 59) };
    case 'year':
      return { start: new Date(y, 0, 1, 0, 0, 0), end: new Date(y, 11, 31, 23, 59, 59) };
    default:
      if (!custom.start || !custom.end) return { start: null, end: null };
      return { start: custom.start, end: new Date(custom.end.getFullYear(), custom.end.getMonth(), custom.end.getDate(), 23, 59, 59, 999) };
  }
}

export function priorBounds(start: Date, end: Date) {
  const priorEnd = new Date(start.getTime() - 1);
  return { start: new Date(priorEnd.getTime() - (end.getTime() - start.getTime())), end: priorEnd };
}

/**
 * A figure's change against the prior period's, as a share of the prior
 * figure's size: a loss that grows is a fall (-100.0% from -$100 to -$200).
 * Against a prior figure of 0 a share means nothing, so the change is told in
 * money with its sign (-$5,475.00), never as "+100%".
 */
export function changeText(current: unknown, prior: unknown): string {
  const c = toAmount(current);
  const p = toAmount(prior);
  if (p === 0) return c === 0 ? 'No change' : `${c > 0 ? '+' : ''}${formatMoney(c)}`;
  const r = ((c - p) / Math.abs(p)) * 100;
  return `${r > 0 ? '+' : ''}${r.toFixed(1)}%`;
}

/** `nothing`: the period holds no revenue, expenses or receivables, so there is nothing to score yet. */
export type HealthStatus = 'unknown' | 'nothing' | 'critical' | 'needs attention' | 'good' | 'excellent';

export function healthScore(summary: Rec | null): { score: number; status: HealthStatus } {
  if (!summary) return { score: 0, status: 'unknown' };
  const R = toAmount(summary.totalRevenue);
  const X = toAmount(summary.totalExpenses);
  const A = toAmount(summary.accountsReceivable);
  const O = toAmount(summary.overdueInvoices);
  if (R === 0 && X === 0 && A === 0) return { score: 0, status: 'nothing' };
  let s = 100;
  if (R > 0) s += Math.max(0, ((R - X) / R) * 40);
  s += R > X ? 30 : -20;
  if (A > 0 && O > 0) s -= (O / A) * 20;
  if (X < 0.7 * R) s += 10;
  // Revenue that does not exceed the costs is never healthy: the terms above
  // start from 100, so a period without profit would still score 80
  // ("excellent"). Without a profit the score is at most 59 ("needs
  // attention"), a loss less by the share of its costs that revenue leaves
  // uncovered, so a loss with no revenue at all is critical.
  if (X >= R) s = Math.min(s, X > 0 ? 59 * (1 - (X - R) / X) : 59);
  s = Math.min(100, Math.max(0, s));
  const status: HealthStatus = s < 40 ? 'critical' : s < 60 ? 'needs attention' : s < 80 ? 'good' : 'excellent';
  return { score: Math.round(s), status };
}

export function profitMargin(summary: Rec | null): string {
  const R = toAmount(summary?.totalRevenue);
  if (R === 0) return '0.0';
  return ((toAmount(summary?.netIncome) / R) * 100).toFixed(1);
}
