// The rows of the Fee payments tab: a school payment's amount, a refund or
// withdrawal counting against the total, and its time.

import type { Doc } from '@/platform/bridge/command';
import { toNumber } from './levelMeta';

export function signedAmount(tx: Doc): number {
  const amount = Math.abs(toNumber(tx.amount));
  return tx.type === 'refund' || tx.type === 'withdrawal' ? -amount : amount;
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
