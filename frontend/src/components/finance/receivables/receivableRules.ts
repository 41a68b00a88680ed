import { countOf, monthStart, timeOf } from '@/platform/formats';
import { toAmount } from '@/platform/formats';
import { type Rec } from '@/platform/bridge/replies';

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

const txt = (v: unknown) => (v === null || v === undefined ? '' : String(v));

export function invoiceRow(inv: Rec): Receivable {
  const lines = Array.isArray(inv.lines) ? (inv.lines as Rec[]) : [];
  return {
    _id: txt(inv._id ?? inv.invoiceId),
    source: 'invoice',
    customerName: txt(inv.customerName),
    customerEmail: txt(inv.customerEmail),
    description: txt(lines[0]?.description),
    total: toAmount(inv.total),
    dueDate: inv.dueDate,
    createdAt: inv.createdAt,
    status: typeof inv.status === 'string' && inv.status ? inv.status : 'draft',
    invoiceId: txt(inv.invoiceId ?? inv._id),
  };
}

export function schoolRows(students: readonly Rec[], now = new Date()): Receivable[] {
  const out: Receivable[] = [];
  for (const s of students) {
    const fb = (s.feeBalance ?? {}) as Rec;
    if (fb.hasClassFees !== true || !(toAmount(fb.feesPerTerm) > 0)) continue;
    const remaining = toAmount(fb.remainingBalance);
    const className = txt(fb.className || s.className);
    out.push({
      _id: `school-${txt(s._id)}`,
      source: 'school_fee',
      customerName: `${txt(s.firstName)} ${txt(s.lastName)}`,
      customerEmail: txt(s.studentNumber),
      studentNumber: txt(s.studentNumber),
      className,
      termLabel: txt(fb.termLabel),
      description: `${txt(fb.termLabel)} school fees · ${className || 'Class'}`,
      total: toAmount(fb.feesPerTerm),
      remaining,
      dueDate: now.toISOString(),
      status: remaining > 0 ? 'outstanding' : 'paid',
    });
  }
  return out;
}

export function collectionRows(payments: readonly Rec[]): Receivable[] {
  return payments
    .filter((p) => (p.sourceType === 'pos' || p.sourceType === 'cashier') && p.status === 'completed' && toAmount(p.amount) > 0)
    .map((p) => ({
      _id: `payment-${txt(p._id)}`,
      source: p.sourceType as 'pos' | 'cashier',
      customerName: p.sourceType === 'pos' ? 'POS sale' : 'Cashier sale',
      description: txt(p.notes || p.transactionId || p.reference),
      total: toAmount(p.amount),
      remaining: 0,
      dueDate: p.createdAt,
      createdAt: p.createdAt,
      status: 'collected',
      receivedBy: txt(p.receivedBy),
    }));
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

export function receivableFigures(rows: readonly Receivable[], now = new Date()) {
  const invoices = rows.filter((r) => r.source === 'invoice');
  const collections = rows.filter((r) => r.source === 'pos' || r.source === 'cashier');
  const since = monthStart(now).getTime();
  let total = 0, overdue = 0, overdueCount = 0, month = 0, paid = 0, paidCount = 0;
  for (const r of invoices) {
    if (r.status !== 'paid') total += r.total;
    if (isOverdue(r, now.getTime())) {
      overdue += r.total;
      overdueCount += 1;
    }
    const c = timeOf(r.createdAt);
    if (c && c.getTime() >= since) month += r.total;
    if (r.status === 'paid') {
      paid += r.total;
      paidCount += 1;
    }
  }
  for (const r of rows) if (r.source === 'school_fee' && r.status === 'outstanding') total += r.remaining || r.total;
  for (const r of collections) paid += r.total;
  paidCount += collections.length;
  return { total, overdue, overdueCount, month, paid, paidCount, invoiceCount: invoices.length, collectionCount: collections.length };
}

export function filterReceivables(rows: readonly Receivable[], status: string, search: string) {
  const q = search.toLowerCase();
  return rows.filter((r) => {
    if (status !== 'all' && r.status !== status) return false;
    if (!q) return true;
    return (
      [r.customerName, r.customerEmail, r.studentNumber, r.description].some((t) => (t ?? '').toLowerCase().includes(q)) ||
      String(r.total).includes(q) ||
      r._id.toLowerCase().includes(q)
    );
  });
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
