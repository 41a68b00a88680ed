import { monthKey, monthStart, timeOf } from '@/platform/formats';
import { toAmount } from '@/platform/formats';
import { type Rec } from '@/platform/bridge/replies';

export const underscoreToBlank = (v: unknown) => String(v ?? '').replace('_', ' ');

export function paymentFigures(payments: readonly Rec[], now = new Date()) {
  const since = monthStart(now).getTime();
  let paid = 0, pending = 0, month = 0, failed = 0, pendingCount = 0;
  for (const p of payments) {
    const a = toAmount(p.amount);
    if (p.status === 'completed') {
      paid += a;
      const t = timeOf(p.createdAt);
      if (t && t.getTime() >= since) month += a;
    } else if (p.status === 'pending') {
      pending += a;
      pendingCount += 1;
    } else if (p.status === 'failed') failed += 1;
  }
  return { paid, pending, month, failed, count: payments.length, pendingCount };
}

/** Sums per key of the completed records, as chart slices. */
export function sumsBy<T extends object>(rows: readonly T[], key: (r: T) => string, amount: (r: T) => unknown = (r) => (r as Rec).amount) {
  const m = new Map<string, number>();
  for (const r of rows) m.set(key(r), (m.get(key(r)) ?? 0) + toAmount(amount(r)));
  return [...m.entries()].map(([name, value]) => ({ name, value }));
}

/** Monthly sums ("YYYY-MM", local time), ascending, the last n months. */
export function monthlySums<T extends { createdAt?: unknown }>(rows: readonly T[], amount: (r: T) => unknown, n = 6) {
  const m = new Map<string, number>();
  for (const r of rows) {
    const t = timeOf(r.createdAt);
    if (!t) continue;
    const k = monthKey(t);
    m.set(k, (m.get(k) ?? 0) + toAmount(amount(r)));
  }
  const keys = [...m.keys()].sort().slice(-n);
  return { keys, values: keys.map((k) => m.get(k) ?? 0) };
}

export function filterPayments(payments: readonly Rec[], status: string, method: string, search: string) {
  const q = search.toLowerCase();
  return payments.filter((p) => {
    if (status !== 'all' && p.status !== status) return false;
    if (method !== 'all' && p.method !== method) return false;
    if (!q) return true;
    const texts = [p.reference, p.transactionId, p.notes, p.receivedBy, p.sourceType];
    if (texts.some((t) => typeof t === 'string' && t.toLowerCase().includes(q))) return true;
    if (String(p.amount ?? '').includes(q)) return true;
    return String(p.invoiceId ?? '').toLowerCase().includes(q);
  });
}

export function sourceOf(p: Rec): { label: string; color: 'primary' | 'secondary' | 'success' | 'default' } {
  if (p.sourceType === 'pos') return { label: 'POS', color: 'primary' };
  if (p.sourceType === 'cashier') return { label: 'Cashier', color: 'secondary' };
  return p.invoiceId ? { label: 'Invoice', color: 'success' } : { label: 'Manual', color: 'default' };
}

/** The payment the form records: optional keys left out when empty. */
export function paymentPayload(orgId: string, form: { invoiceId: string; amount: string; method: string; status: string; reference: string; notes: string }) {
  return {
    orgId,
    ...(form.invoiceId ? { invoiceId: form.invoiceId } : {}),
    amount: Number.parseFloat(form.amount),
    method: form.method,
    status: form.status,
    ...(form.reference ? { transactionId: form.reference } : {}),
    ...(form.notes ? { notes: form.notes } : {}),
  };
}
