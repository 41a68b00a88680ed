// What the payroll and HR pages show of their records: a record's deductions,
// the HR figure cards from the back end's figures, leave days and the CSV rows.
import { csvAmount, type CsvValue } from '@/platform/files';
import { searchFinds, searchWords } from '@/platform/formats';
import type { LeavePage, PayrollFigures } from '@/platform/services/payroll';

export type Doc = Record<string, unknown>;

export interface HrMember {
  id: string;
  email: string;
  name: string;
  role?: string;
  department?: string;
}

/** A JSON number, else 0. */
export function num(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** An id as text: a string, a number's text, or the text under "$oid". */
export function idText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number') return String(value);
  if (value && typeof value === 'object' && typeof (value as Doc).$oid === 'string') return (value as Doc).$oid as string;
  return '';
}

export function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}


const dateFormat = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
/** "Jun 3, 2026", or "—" for no date. */
export function shortDate(value: unknown): string {
  if (typeof value !== 'string' || value === '') return '—';
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? '—' : dateFormat.format(d);
}

export function findMember(members: readonly HrMember[], id: unknown): HrMember | undefined {
  const key = idText(id);
  return key === '' ? undefined : members.find((m) => m.id === key);
}

/** The payroll page's name of an employee id: the member's, else "—". */
export const payrollName = (members: readonly HrMember[], id: unknown) => findMember(members, id)?.name ?? '—';
/** The HR page's: the member's, else the id, else "—". */
export const hrName = (members: readonly HrMember[], id: unknown) =>
  findMember(members, id)?.name ?? (idText(id) || '—');

/** Whether the record pays this employee for this period. */
export const sameEmployeeAndPeriod = (record: Doc, employeeId: string, payPeriod: string) =>
  idText(record.employeeId) === employeeId && text(record.payPeriod).trim() === payPeriod;

/** What the signed-in person may do with a leave request: nobody decides a request that is theirs, a member does not decide one they filed (the owner may, for someone else), and the person it is for does not delete it once decided. */
export function leaveActions(request: Doc, me: string | null | undefined, owner = false) {
  const mine = !!me && idText(request.employeeId) === me;
  const filed = !!me && idText(request.filedBy) === me;
  const decided = request.status === 'Approved' || request.status === 'Rejected';
  return { decide: request.status === 'Pending' && !mine && (!filed || owner), remove: !(decided && mine), mine, filed };
}

const DEDUCTION_KEYS = ['tax', 'insurance', 'retirement', 'other'] as const;
export type DeductionKey = (typeof DEDUCTION_KEYS)[number];

export function deduction(record: Doc, key: string): number {
  const d = record.deductions;
  return d && typeof d === 'object' ? num((d as Doc)[key]) : 0;
}

export const deductionTotal = (record: Doc) => DEDUCTION_KEYS.reduce((s, k) => s + deduction(record, k), 0);



const DEDUCTION_SLICES: Array<[DeductionKey, string, string]> = [
  ['tax', 'Tax', '#f44336'],
  ['insurance', 'Insurance', '#2196f3'],
  ['retirement', 'Retirement', '#ff9800'],
  ['other', 'Other', '#9e9e9e'],
];

/** The doughnut's slices of the deductions' sums over every record, those above 0. */
export function deductionSlicesOf(sums: Record<DeductionKey, number>) {
  return DEDUCTION_SLICES.map(([key, label, color]) => ({ label, color, value: sums[key] })).filter((s) => s.value > 0);
}






export const PAYROLL_CSV_HEADING = ['Employee', 'Period', 'Gross', 'Tax', 'Insurance', 'Retirement', 'Other', 'Net'];

export function payrollCsvRows(records: readonly Doc[], members: readonly HrMember[]): CsvValue[][] {
  return records.map((r) => [
    payrollName(members, r.employeeId),
    text(r.payPeriod),
    csvAmount(num(r.gross)),
    ...DEDUCTION_KEYS.map((k) => csvAmount(deduction(r, k))),
    csvAmount(num(r.net)),
  ]);
}

// ---- HR

/** The value of the first key present and not null, else undefined. */
function firstOf(record: Doc, keys: Array<string | [string, string]>): unknown {
  for (const k of keys) {
    const v = Array.isArray(k) ? ((record[k[0]] as Doc | null | undefined) ?? {})[k[1]] : record[k];
    if (v !== undefined && v !== null) return v;
  }
  return undefined;
}

export const hrNet = (r: Doc) => num(firstOf(r, ['net', 'netPay']));
export const hrPaye = (r: Doc) => num(firstOf(r, ['zwPaye', ['deductions', 'paye']]));
export const hrNssa = (r: Doc) => num(firstOf(r, ['zwNssaEmployee', ['deductions', 'insurance']]));

/** The HR cards: the pay figures the back end counted over every record, the members and the pending leave. */
export function hrFigures(members: readonly HrMember[], pay: PayrollFigures, pendingLeave: number) {
  const departments = new Set(members.map((m) => m.department ?? '').filter((d) => d !== '')).size;
  return {
    headcount: members.length,
    gross: pay.gross,
    runs: pay.records,
    net: pay.hrNet,
    employerCost: pay.employerCost,
    paye: pay.paye,
    nssa: pay.nssa,
    pendingLeave,
    avgGross: members.length === 0 ? 0 : pay.gross / Math.max(pay.records, 1),
    departments,
  };
}

const ROLE_COLORS = ['#0AA775', '#2196f3', '#ff9800', '#9c27b0', '#f44336'];

export function roleSlices(members: readonly HrMember[]) {
  const counts = new Map<string, number>();
  for (const m of members) counts.set(m.role ?? 'Staff', (counts.get(m.role ?? 'Staff') ?? 0) + 1);
  return [...counts].map(([label, value], i) => ({ label, value, color: ROLE_COLORS[i % ROLE_COLORS.length] }));
}

/** The leave pipeline's bars of the counts over every request, those above 0. */
export function leaveCounts(counts: LeavePage['counts']) {
  const kinds: Array<['Pending' | 'Approved' | 'Rejected', string]> = [
    ['Pending', '#ff9800'],
    ['Approved', '#0AA775'],
    ['Rejected', '#757575'],
  ];
  return kinds.map(([label, color]) => ({ label, color, value: counts[label] })).filter((k) => k.value > 0);
}

export function filterMembers(members: readonly HrMember[], search: string) {
  const words = searchWords(search);
  return members.filter((m) => searchFinds(words, [m.name, m.email, m.role ?? '', m.department ?? '']));
}


/** Whole days from start to end, plus one; at least 1. */
export function leaveDays(start: Date, end: Date): number {
  const days = Math.trunc((end.getTime() - start.getTime()) / 86_400_000) + 1;
  return Math.max(1, days);
}

export const EMPLOYEES_CSV_HEADING = ['Name', 'Email', 'Role', 'Department'];
export const employeeCsvRows = (members: readonly HrMember[]): CsvValue[][] =>
  members.map((m) => [m.name, m.email, m.role ?? '', m.department ?? '']);

/** A members reply's data as HR members (anything else dropped). */
export function asMembers(data: unknown): HrMember[] {
  if (!Array.isArray(data)) return [];
  return data
    .filter((m): m is Doc => !!m && typeof m === 'object')
    .map((m) => ({
      id: text(m.id),
      email: text(m.email),
      name: text(m.name),
      ...(typeof m.role === 'string' ? { role: m.role } : {}),
      ...(typeof m.department === 'string' ? { department: m.department } : {}),
    }));
}
