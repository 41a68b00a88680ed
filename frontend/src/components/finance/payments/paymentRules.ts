import { type Rec } from '@/platform/bridge/replies';
import { toAmount } from '@/platform/formats';

export const underscoreToBlank = (v: unknown) => String(v ?? '').replace('_', ' ');

export function sourceOf(p: Rec): { label: string; color: 'primary' | 'secondary' | 'success' | 'default' } {
  if (p.sourceType === 'pos') return { label: 'POS', color: 'primary' };
  if (p.sourceType === 'cashier') return { label: 'Cashier', color: 'secondary' };
  return p.invoiceId ? { label: 'Invoice', color: 'success' } : { label: 'Manual', color: 'default' };
}

/** How a payment row reads: money in as it is; money going out (a POS
 *  credit note, a cashier refund or withdrawal, stored as a negative amount)
 *  with its minus sign, its own status chip and what it was for, so the rows
 *  add up to the figures above them. */
export function paymentRowOf(p: Rec): { outgoing: boolean; amount: number; status: string; reference: string; detail?: string } {
  const amount = toAmount(p.amount);
  const reference = String(p.reference || p.transactionId || p.notes || '-');
  if (amount >= 0) return { outgoing: false, amount, status: typeof p.status === 'string' && p.status ? p.status : 'pending', reference };
  const done = p.status === 'completed' || p.status === undefined;
  const notes = typeof p.notes === 'string' ? p.notes : '';
  // A cashier mirror names its transaction's type; its notes are the entry's description.
  const what = typeof p.cashierType === 'string' && p.cashierType ? `Cashier ${p.cashierType}` : notes || 'Refund';
  const ref = String(p.reference || p.transactionId || '');
  const detail = ref ? `for ${ref}` : notes && notes !== what ? notes : '';
  return { outgoing: true, amount, status: done ? 'paid out' : String(p.status), reference: what, ...(detail ? { detail } : {}) };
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
