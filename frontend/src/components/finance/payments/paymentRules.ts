import { type Rec } from '@/platform/bridge/replies';

export const underscoreToBlank = (v: unknown) => String(v ?? '').replace('_', ' ');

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
