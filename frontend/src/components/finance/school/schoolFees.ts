// School-fee figures over cashier transactions and student balances.
import { monthKey } from '@/platform/formats';
import { roundMoney, toAmount } from '@/platform/formats';
import { type Rec } from '@/platform/bridge/replies';

export interface SchoolTerm {
  id: string;
  termKey: 'T1' | 'T2' | 'T3';
  label: string;
  start: Date;
  end: Date;
}

export function schoolTermFor(date: Date = new Date()): SchoolTerm {
  const y = date.getFullYear();
  const m = date.getMonth();
  if (m <= 3) return { id: `${y}-T1`, termKey: 'T1', label: `Term 1 · Jan–Apr ${y}`, start: new Date(y, 0, 1), end: new Date(y, 3, 30, 23, 59, 59, 999) };
  if (m <= 7) return { id: `${y}-T2`, termKey: 'T2', label: `Term 2 · May–Aug ${y}`, start: new Date(y, 4, 1), end: new Date(y, 7, 31, 23, 59, 59, 999) };
  return { id: `${y}-T3`, termKey: 'T3', label: `Term 3 · Sep–Dec ${y}`, start: new Date(y, 8, 1), end: new Date(y, 11, 31, 23, 59, 59, 999) };
}

/** A record's time: numbers below 10^12 are seconds; years outside 2000–2100 move into this year. */
export function readTime(value: unknown, now = new Date()): Date | null {
  if (value === null || value === undefined || value === '') return null;
  let d: Date;
  if (value instanceof Date) d = new Date(value.getTime());
  else if (typeof value === 'number') d = new Date(value >= 1e12 ? value : value * 1000);
  else d = new Date(String(value));
  if (Number.isNaN(d.getTime())) return null;
  const y = d.getFullYear();
  if (y < 2000 || y > 2100) d.setFullYear(now.getFullYear());
  return d;
}

export function withTimestamp(tx: Rec): Rec {
  const createdAt = tx.createdAt ?? tx.completedAt ?? tx.date;
  if (createdAt !== undefined) return { ...tx, createdAt };
  return tx._id === undefined ? { ...tx, createdAt: new Date().toISOString() } : tx;
}

function inDayRange(value: unknown, start?: Date | null, end?: Date | null): boolean {
  if (!start && !end) return true;
  const t = readTime(value);
  if (!t) return true;
  if (start && t < new Date(start.getFullYear(), start.getMonth(), start.getDate())) return false;
  if (end && t > new Date(end.getFullYear(), end.getMonth(), end.getDate(), 23, 59, 59, 999)) return false;
  return true;
}

export type FeePeriod = 'all' | 'term' | 'month' | 'year';

export function inPeriod(tx: Rec, period: FeePeriod, start?: Date | null, end?: Date | null): boolean {
  if (period === 'all' || (!start && !end)) return true;
  if (period === 'term') {
    const term = schoolTermFor(end ?? new Date());
    const id = String(tx.schoolTermId ?? '');
    // a stored term matches this term of this year only: "2024-T1" is not "2025-T1"
    if (id) return id === term.id;
    const label = String(tx.schoolTermLabel ?? '').toLowerCase();
    if (label && (label.includes(term.termKey.toLowerCase()) || label.includes(`term ${term.termKey.slice(1)}`))) {
      return label.includes(String(term.start.getFullYear())) || inDayRange(tx.createdAt, term.start, term.end);
    }
    return inDayRange(tx.createdAt, term.start, term.end);
  }
  return inDayRange(tx.createdAt, start, end);
}

export function isSchoolFeeTransaction(tx: Rec): boolean {
  if (tx.isSchoolPayment === true) return true;
  const id = String(tx.paymentTypeId ?? '').toLowerCase();
  if (id === 'tuition-fees' || id === 'transport' || id === 'uniform-fee') return true;
  const name = String(tx.paymentType ?? '').toLowerCase();
  return ['tuition', 'transport', 'uniform', 'school fee'].some((w) => name.includes(w));
}

export type FeeCategory = 'tuition' | 'transport' | 'uniform' | 'other';

export function feeCategoryOf(tx: Rec): FeeCategory {
  const id = String(tx.paymentTypeId ?? '').toLowerCase();
  const name = String(tx.paymentType ?? '').toLowerCase();
  if (id === 'tuition-fees' || name.includes('tuition')) return 'tuition';
  if (id === 'transport' || name.includes('transport')) return 'transport';
  if (id === 'uniform-fee' || name.includes('uniform')) return 'uniform';
  return 'other';
}

export function signedFeeAmount(tx: Rec): number {
  const a = Math.abs(toAmount(tx.amount));
  return tx.type === 'refund' || tx.type === 'withdrawal' ? -a : a;
}

export interface FeeTotals {
  total: number;
  tuition: number;
  transport: number;
  uniform: number;
  other: number;
  transactionCount: number;
}

export function sumSchoolFees(txs: readonly Rec[], start?: Date | null, end?: Date | null, period?: FeePeriod): FeeTotals {
  const key = period ?? (start || end ? 'month' : 'all');
  const out: FeeTotals = { total: 0, tuition: 0, transport: 0, uniform: 0, other: 0, transactionCount: 0 };
  for (const raw of txs) {
    const tx = withTimestamp(raw);
    if (!isSchoolFeeTransaction(tx) || !inPeriod(tx, key, start, end)) continue;
    const a = signedFeeAmount(tx);
    out.total += a;
    out[feeCategoryOf(tx)] += a;
    out.transactionCount += 1;
  }
  return out;
}

export interface BalanceRow {
  _id: string;
  name: string;
  studentNumber: string;
  className: string;
  termLabel: string;
  feesPerTerm: number;
  paidThisTerm: number;
  remaining: number;
  /** Paid beyond the fees, held for the student. */
  credit: number;
  percentPaid: number;
}

export function toBalanceRows(students: readonly Rec[]): BalanceRow[] {
  const rows: BalanceRow[] = [];
  for (const s of students) {
    const fb = (s.feeBalance ?? {}) as Rec;
    const fees = toAmount(fb.feesPerTerm);
    if (fb.hasClassFees !== true || !(fees > 0)) continue;
    const paid = toAmount(fb.paidThisTerm);
    rows.push({
      _id: String(s._id ?? ''),
      name: `${String(s.firstName ?? '')} ${String(s.lastName ?? '')}`.trim(),
      studentNumber: String(s.studentNumber ?? ''),
      className: String(fb.className || s.className || ''),
      termLabel: String(fb.termLabel ?? ''),
      feesPerTerm: fees,
      paidThisTerm: paid,
      remaining: toAmount(fb.remainingBalance),
      credit: Math.max(0, toAmount(fb.creditBalance)),
      percentPaid: Math.min(100, (paid / fees) * 100),
    });
  }
  return rows;
}

export function summariseBalances(rows: readonly BalanceRow[]) {
  const outstanding = rows.filter((r) => r.remaining > 0);
  const totalBilled = rows.reduce((s, r) => s + r.feesPerTerm, 0);
  const totalPaid = rows.reduce((s, r) => s + r.paidThisTerm, 0);
  const totalCredit = rows.reduce((s, r) => s + r.credit, 0);
  // What is still owed over all students: billed less collected, so one
  // student's credit counts against the school's total as the money it is.
  const owed = outstanding.reduce((s, r) => s + r.remaining, 0) - totalCredit;
  return {
    outstandingCount: outstanding.length,
    totalDue: Math.max(0, roundMoney(owed)),
    totalCredit,
    totalBilled,
    totalPaid,
    collectionRate: totalBilled > 0 ? (totalPaid / totalBilled) * 100 : 0,
    topOutstanding: [...outstanding].sort((a, b) => b.remaining - a.remaining).slice(0, 6),
  };
}

export function monthlyCollections(txs: readonly Rec[], n = 6) {
  const m = new Map<string, { total: number; tuition: number; transport: number; uniform: number }>();
  for (const tx of txs) {
    const k = monthKey(readTime(tx.createdAt) ?? new Date());
    const e = m.get(k) ?? { total: 0, tuition: 0, transport: 0, uniform: 0 };
    const a = signedFeeAmount(tx);
    e.total += a;
    const c = feeCategoryOf(tx);
    if (c !== 'other') e[c] += a;
    m.set(k, e);
  }
  return [...m.keys()].sort().slice(-n).map((k) => ({ month: k, ...m.get(k)! }));
}
