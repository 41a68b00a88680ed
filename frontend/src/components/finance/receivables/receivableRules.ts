import { countOf, timeOf } from '@/platform/formats';

/** A row of the list as the back end merges it from an invoice, a school-fee balance or a collection. */
export interface Receivable {
  _id: string;
  source: 'invoice' | 'school_fee' | 'pos' | 'cashier';
  customerName: string;
  customerEmail?: string;
  studentNumber?: string;
  className?: string;
  termLabel?: string;
  description: string;
  total: number;
  remaining?: number;
  dueDate?: unknown;
  createdAt?: unknown;
  status: string;
  invoiceId?: string;
  receivedBy?: string;
}

export const isOverdue = (r: Receivable, now = Date.now()) => {
  if (r.source !== 'invoice' || r.status === 'paid') return false;
  const t = timeOf(r.dueDate);
  return !!t && t.getTime() < now;
};

/** The caption of "Total Receivables": invoices counted as invoices, collections beside them. */
export function receivablesCaption(f: { invoiceCount: number; collectionCount: number }): string {
  const invoices = countOf(f.invoiceCount, 'invoice');
  return f.collectionCount > 0 ? `${invoices} · ${countOf(f.collectionCount, 'collection')}` : invoices;
}

export interface InvoiceLine {
  description: string;
  quantity: number;
  unitPrice: number;
  total: number;
}

export function invoicePayload(orgId: string, form: { customerName: string; customerEmail: string; dueDate: string; lines: InvoiceLine[] }, now = Date.now()) {
  const lines = form.lines.map((l) => ({ description: l.description, quantity: l.quantity, unitPrice: l.unitPrice, total: l.quantity * l.unitPrice }));
  const due = form.dueDate ? new Date(`${form.dueDate}T00:00:00.000Z`) : new Date(now + 2_592_000_000);
  const name = form.customerName.trim();
  const email = form.customerEmail.trim();
  return {
    orgId,
    ...(name ? { customerName: name } : {}),
    ...(email ? { customerEmail: email } : {}),
    lines,
    total: lines.reduce((s, l) => s + l.total, 0),
    status: 'draft',
    dueDate: due.toISOString(),
  };
}
