import { csvAmount, csvDate, csvLine } from '@/platform/files';
import { computeZwPayroll } from '@/components/payroll/zimbabwePayroll';
import { toAmount } from '@/platform/formats';
import { type Rec } from '@/platform/bridge/replies';

const text = (v: unknown) => (v === null || v === undefined ? '' : String(v));

export function employeeName(record: Rec, members: readonly Rec[]): string {
  const m = members.find((x) => text(x.id) === text(record.employeeId));
  return m ? text(m.name) || text(m.email) : 'Unknown Employee';
}

export const netOf = (r: Rec) => toAmount(r.net ?? r.netPay ?? 0);
const ded = (r: Rec) => (r.deductions ?? {}) as Rec;
export const deductionsOf = (r: Rec) => ['tax', 'insurance', 'retirement', 'other'].reduce((s, k) => s + toAmount(ded(r)[k]), 0);

export function payrollFigures(records: readonly Rec[]) {
  const gross = records.reduce((s, r) => s + toAmount(r.gross), 0);
  const deductions = records.reduce((s, r) => s + deductionsOf(r), 0);
  const net = records.reduce((s, r) => s + netOf(r), 0);
  return {
    gross,
    deductions,
    net,
    average: records.length ? net / records.length : 0,
    employees: new Set(records.map((r) => text(r.employeeId))).size,
    share: gross === 0 ? '0' : ((deductions / gross) * 100).toFixed(1),
  };
}

export function perPeriod(records: readonly Rec[]) {
  const m = new Map<string, { gross: number; net: number; count: number }>();
  for (const r of records) {
    const k = text(r.payPeriod) || 'Unknown';
    const e = m.get(k) ?? { gross: 0, net: 0, count: 0 };
    e.gross += toAmount(r.gross);
    e.net += toAmount(r.net);
    e.count += 1;
    m.set(k, e);
  }
  return [...m.entries()].sort(([a], [b]) => a.localeCompare(b)).map(([period, e]) => ({ period, ...e }));
}

export function deductionMix(records: readonly Rec[]) {
  return (['tax', 'insurance', 'retirement', 'other'] as const)
    .map((k) => ({ name: k[0].toUpperCase() + k.slice(1), value: records.reduce((s, r) => s + toAmount(ded(r)[k]), 0) }))
    .filter((d) => d.value > 0);
}

export function filterRecords(records: readonly Rec[], members: readonly Rec[], period: string, search: string) {
  const q = search.toLowerCase();
  return records.filter((r) => {
    if (period !== 'all' && r.payPeriod !== period) return false;
    if (!q) return true;
    return employeeName(r, members).toLowerCase().includes(q) || text(r.payPeriod).toLowerCase().includes(q) || text(r.gross).includes(q) || text(r.net).includes(q);
  });
}

export interface PayrollForm {
  employeeId: string;
  payPeriod: string;
  gross: string;
}

/** The record the form sends; null when the gross is not a positive amount. */
export function payrollData(form: PayrollForm, members: readonly Rec[], withName: boolean): Rec | null {
  const gross = Number.parseFloat(form.gross);
  const z = computeZwPayroll(gross);
  if (!z) return null;
  const member = members.find((m) => text(m.id) === form.employeeId);
  return {
    employeeId: form.employeeId,
    ...(withName && member && text(member.name) ? { employeeName: text(member.name) } : {}),
    payPeriod: form.payPeriod,
    payrollCountry: 'ZW',
    currency: 'USD',
    gross,
    deductions: { tax: z.tax, insurance: z.nssaEmployee, paye: z.paye, aidsLevy: z.aidsLevy, nssaEmployee: z.nssaEmployee, nssaEmployer: z.nssaEmployer },
    zwPaye: z.paye,
    zwAidsLevy: z.aidsLevy,
    zwNssaEmployee: z.nssaEmployee,
    zwNssaEmployer: z.nssaEmployer,
    employerCost: z.employerCost,
    net: z.net,
    netPay: z.net,
  };
}

export function payrollCsv(records: readonly Rec[], members: readonly Rec[], today = new Date()): string {
  return [
    csvLine(['Payroll Report']),
    csvLine([`Generated: ${csvDate(today)}`]),
    '',
    csvLine(['Employee', 'Pay Period', 'Gross Pay', 'Tax', 'Insurance', 'Retirement', 'Other Deductions', 'Total Deductions', 'Net Pay', 'Date']),
    ...records.map((r) => {
      const d = ded(r);
      return csvLine([
        employeeName(r, members),
        text(r.payPeriod) || 'N/A',
        csvAmount(toAmount(r.gross)),
        csvAmount(toAmount(d.tax)),
        csvAmount(toAmount(d.insurance)),
        csvAmount(toAmount(d.retirement)),
        csvAmount(toAmount(d.other)),
        csvAmount(deductionsOf(r)),
        csvAmount(toAmount(r.net)),
        csvDate(r.createdAt),
      ]);
    }),
  ].join('\n');
}
