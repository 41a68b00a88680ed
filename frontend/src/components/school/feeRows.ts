// The rows of the Fee payments tab: the cashier's school payments and their
// net total, a refund or withdrawal counting against it.

import type { Doc } from '@/platform/bridge/command';
import { toNumber } from './levelMeta';

export function schoolPaymentsOf(list: unknown): Doc[] {
  if (!Array.isArray(list)) return [];
  return list.filter((tx): tx is Doc => !!tx && typeof tx === 'object' && (tx as Doc).isSchoolPayment === true);
}

export function signedAmount(tx: Doc): number {
  const amount = Math.abs(toNumber(tx.amount));
  return tx.type === 'refund' || tx.type === 'withdrawal' ? -amount : amount;
}

export function totalCollected(txs: Doc[]): number {
  return txs.reduce((sum, tx) => sum + signedAmount(tx), 0);
}

const when = new Intl.DateTimeFormat('en-US', {
  month: 'short', day: 'numeric', year: 'numeric', hour: '2-digit', minute: '2-digit',
});

/** "Jan 5, 2026, 02:30 PM" in the local time zone; "—" when unreadable. */
export function formatWhen(value: unknown): string {
  if (typeof value !== 'string' || value === '') return '—';
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? '—' : when.format(d);
}

export const text = (v: unknown): string => (typeof v === 'string' ? v : '');
export const orDash = (v: unknown): string => (typeof v === 'string' && v !== '' ? v : '—');
