// Figures, filters, export and receipt of the cashier register.
import { csvAmount, csvDateTime, csvLine } from '@/platform/files';
import type { PosReceipt } from '@/components/receipt';
import { endOfDay, startOfDay, timeOf } from '@/platform/formats';
import { isTuitionPaymentType } from '@/components/finance/money';
import { roundMoney, toAmount } from '@/platform/formats';
import { type Rec } from '@/platform/bridge/replies';

export type TxType = 'sale' | 'refund' | 'deposit' | 'withdrawal';
export const TYPE_LABELS: Record<string, string> = { sale: 'Sale', refund: 'Refund', deposit: 'Deposit', withdrawal: 'Withdrawal' };
export const TYPE_COLORS = { sale: 'success', refund: 'error', deposit: 'info', withdrawal: 'warning' } as const;
export const isMoneyIn = (t: unknown) => t === 'sale' || t === 'deposit';
export const isOutgoing = (t: unknown) => t === 'refund' || t === 'withdrawal';

const text = (v: unknown) => (v === null || v === undefined ? '' : String(v));

export function cashierDisplayName(user: Rec | null | undefined): string {
  const first = text(user?.firstName).trim();
  if (first) return first;
  const full = text(user?.fullName).trim();
  if (full) return full.split(/\s+/)[0];
  const email = text((user?.primaryEmailAddress as Rec | undefined)?.emailAddress ?? (user?.emailAddresses as Rec[] | undefined)?.[0]?.emailAddress);
  const local = email.split('@')[0].trim();
  return local || 'Cashier';
}

export interface CashierFilter {
  search: string;
  type: string;
  from: string;
  to: string;
  category: string;
  paymentType: string;
}

export const NO_FILTER: CashierFilter = { search: '', type: 'all', from: '', to: '', category: 'all', paymentType: 'all' };

const localDay = (s: string) => {
  const [y, m, d] = s.split('-').map(Number);
  return new Date(y, m - 1, d);
};

/** The filter as the back end's register view takes it: the dates as the local day's first and last moment. */
export function cashierQuery(f: CashierFilter) {
  return {
    search: f.search.trim(),
    type: f.type,
    category: f.category,
    paymentType: f.paymentType,
    from: f.from ? startOfDay(localDay(f.from)).getTime() : null,
    to: f.to ? endOfDay(localDay(f.to)).getTime() : null,
  };
}

export function viewTransactions(txs: readonly Rec[], f: CashierFilter): Rec[] {
  const from = f.from ? startOfDay(localDay(f.from)).getTime() : null;
  const to = f.to ? endOfDay(localDay(f.to)).getTime() : null;
  const q = f.search.trim().toLowerCase();
  return txs.filter((tx) => {
    if (from !== null || to !== null) {
      const t = timeOf(tx.createdAt)?.getTime();
      if (t !== undefined && ((from !== null && t < from) || (to !== null && t > to))) return false;
    }
    if (f.category !== 'all' && tx.accountCategoryId !== f.category) return false;
    if (f.paymentType !== 'all' && tx.paymentTypeId !== f.paymentType) return false;
    if (f.type !== 'all' && tx.type !== f.type) return false;
    if (!q) return true;
    return [tx.description, tx.reference, tx.studentName, tx.studentNumber, tx.paymentType, tx.accountCategory].some((v) => text(v).toLowerCase().includes(q));
  });
}

export function cashierCsv(view: readonly Rec[]): string {
  return [
    csvLine(['Date', 'Type', 'Category', 'Payment Type', 'Description', 'Reference', 'Amount']),
    ...view.map((tx) =>
      csvLine([csvDateTime(tx.createdAt), text(tx.type), text(tx.accountCategory), text(tx.paymentType), text(tx.description), text(tx.reference), csvAmount(toAmount(tx.amount))]),
    ),
  ].join('\n');
}

const tuitionLike = (tx: Rec) => isTuitionPaymentType({ id: text(tx.paymentTypeId), name: text(tx.paymentType) });

/** True when the receipt needs the student's term figures from the school register. */
export const needsFeeInfo = (tx: Rec) => tx.isSchoolPayment === true && !!tx.studentId && tuitionLike(tx) && !(toAmount(tx.termFeesTotal) > 0);

/** Makes stored term figures include this payment when they do not yet. */
export function adjustTermFigures(tx: Rec): Rec {
  const total = toAmount(tx.termFeesTotal);
  const amount = Math.abs(toAmount(tx.amount));
  if (tx.isSchoolPayment !== true || !tx.studentId || !tuitionLike(tx) || !(total > 0) || !(amount > 0) || isOutgoing(tx.type)) return tx;
  const paid = toAmount(tx.termFeesPaid);
  const remaining = toAmount(tx.termFeesRemaining);
  if (Math.abs(paid + remaining - total) > 0.02) return tx;
  if (paid >= amount - 0.02) return tx;
  const nextPaid = paid + amount;
  return { ...tx, termFeesPaid: nextPaid, termFeesRemaining: Math.max(0, total - nextPaid) };
}

export function receiptItemName(tx: Rec): string {
  const d = text(tx.description).trim();
  if (d) return d;
  const parts: string[] = [];
  if (tx.isSchoolPayment === true && text(tx.studentName)) {
    let s = `Student: ${text(tx.studentName)}`;
    if (text(tx.studentNumber)) s += ` (${text(tx.studentNumber)})`;
    if (text(tx.className)) s += ` · ${text(tx.className)}`;
    parts.push(s);
  }
  if (text(tx.paymentType)) parts.push(text(tx.paymentType));
  parts.push(tx.type ? (TYPE_LABELS[text(tx.type)] ?? text(tx.type)) : 'Payment');
  if (text(tx.accountCategory)) parts.push(text(tx.accountCategory));
  return parts.join(' · ');
}

export function buildCashierReceipt(tx: Rec, now = Date.now()): PosReceipt {
  const reference = text(tx.reference).trim();
  const id = reference || (tx._id ? `CASH-${text(tx._id).slice(-8).toUpperCase()}` : `CASH-${now}`);
  const amount = Math.abs(toAmount(tx.amount));
  const m = text(tx.paymentMethod);
  const method = m === 'paynow' ? 'paynow' : m === 'card' || m === 'bank_transfer' ? 'card' : 'cash';
  const cashier = text(tx.cashierName).trim();
  const receipt: PosReceipt = {
    id,
    date: timeOf(tx.createdAt)?.toISOString() ?? new Date(now).toISOString(),
    ...(cashier ? { cashierName: cashier } : {}),
    entries: [{ item: { id: text(tx._id) || id, name: receiptItemName(tx), price: amount, img: '' }, qty: 1 }],
    subtotal: amount,
    tax: 0,
    total: amount,
    payment: {
      method,
      ...(isOutgoing(tx.type) ? {} : { paidAmount: amount }),
      ...(reference ? { reference: text(tx.reference) } : {}),
      ...(method === 'paynow' && reference ? { paynowNumber: text(tx.reference) } : {}),
      ...(method === 'card' && reference ? { cardReference: text(tx.reference) } : {}),
    },
  };
  const total = toAmount(tx.termFeesTotal);
  if (tx.isSchoolPayment === true && tx.studentId && total > 0 && tuitionLike(tx)) {
    const paid = toAmount(tx.termFeesPaid);
    receipt.schoolFee = {
      studentNumber: text(tx.studentNumber),
      studentName: text(tx.studentName),
      className: text(tx.className),
      termLabel: text(tx.schoolTermLabel) || 'Current term',
      termFeesTotal: total,
      paidThisTerm: paid,
      remainingBalance: toAmount(tx.termFeesRemaining),
      percentPaid: Math.min(100, Math.round((paid / total) * 100)),
    };
    const credit = roundMoney(paid - total);
    if (credit > 0) receipt.schoolFee.creditBalance = credit;
  }
  return receipt;
}
