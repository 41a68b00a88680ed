// The audit page's dashboard, built from one load of audit entries, stock
// movements, the payroll figures, the pending expenses, members and the
// overdue invoice count. The back end counts the payroll filings and the
// pending expenses over every record and sends the few records shown.

import { csvDateTime, toCsv } from '@/platform/files';
import { memberDisplayName, memberId } from '../desk/common';
import { formatMoney } from '@/platform/formats';
import { asText, docsOf, numOf, textOf, type Rec as Doc } from '@/platform/bridge/replies';

export type Source = 'audit_log' | 'stock_movement' | 'payroll' | 'expense';
export type Severity = 'critical' | 'high' | 'medium' | 'low' | 'info';
export type CheckStatus = 'pass' | 'warn' | 'fail' | 'pending';

export interface AuditEvent {
  id: string;
  source: Source;
  timestamp: Date;
  action: string;
  actor: string;
  resource: string;
  category: string;
  severity: Severity;
  summary: string;
  details?: string;
}

export interface ComplianceCheck {
  id: string;
  title: string;
  domain: 'HR' | 'Operations' | 'Security' | 'Finance' | 'Inventory';
  status: CheckStatus;
  score: number;
  detail: string;
  recommendation?: string;
}

export interface PayrollFiling {
  id: string;
  period: string;
  recordCount: number;
  totalNet: number;
  totalTax: number;
  lastUpdated: Date | null;
}

export interface AuditDashboard {
  events: AuditEvent[];
  compliance: ComplianceCheck[];
  payrollFilings: PayrollFiling[];
  activityByDay: Array<{ date: string; label: string; count: number }>;
  categoryBreakdown: Array<{ category: string; count: number }>;
  stats: { totalEvents: number; eventsLast7Days: number; criticalCount: number; complianceScore: number; openIssues: number; auditLogCount: number; memberCount: number };
}

export interface AuditSources {
  orgId: string;
  logs: Doc[];
  members: Doc[];
  /** The first payroll records in list order (the back end sends PAYROLL_SHOWN). */
  payroll: Doc[];
  payrollCount: number;
  /** The filings over every payroll record, latest first. */
  filings: PayrollFiling[];
  movements: Doc[];
  /** The first pending expenses in list order (the back end sends PENDING_SHOWN). */
  pendingExpenses: Doc[];
  pendingCount: number;
  overdueInvoices: number;
}

/** How many payroll records and pending expenses the trail shows as events. */
export const PAYROLL_SHOWN = 40;
export const PENDING_SHOWN = 15;

export const SEVERITY_COLOURS: Record<Severity, string> = { critical: '#d32f2f', high: '#ed6c02', medium: '#0288d1', low: '#5c6bc0', info: '#2e7d32' };
export const STATUS_COLOURS: Record<CheckStatus, string> = { pass: '#2e7d32', warn: '#ed6c02', fail: '#d32f2f', pending: '#757575' };
export const SOURCE_LABELS: Record<Source, string> = { audit_log: 'Audit log', stock_movement: 'Inventory', payroll: 'Payroll', expense: 'Expense' };
export const SEVERITIES: Severity[] = ['critical', 'high', 'medium', 'low', 'info'];
const SCORES: Record<CheckStatus, number> = { pass: 100, warn: 55, pending: 35, fail: 0 };
const DAY = 86_400_000;

/** A record time as a date, or null when it is absent or does not read. */
export function readTime(v: unknown): Date | null {
  if (typeof v !== 'string' && typeof v !== 'number') return null;
  const d = new Date(v);
  return Number.isNaN(d.getTime()) ? null : d;
}

const firstSet = (...vs: unknown[]) => vs.find((v) => v !== undefined && v !== null);
const has = (text: string, words: string[]) => words.some((w) => text.includes(w));

/** Who acted: the member with the id, else the name the entry kept (a member since removed), else "Unknown user". */
function actorName(id: unknown, members: Doc[], kept?: unknown): string {
  const text = asText(id);
  if (text === '') return 'System';
  const m = members.find((x) => memberId(x) === text);
  if (m) return memberDisplayName(m);
  return textOf(kept) || 'Unknown user';
}

export function categoryOf(resource: string): string {
  const r = resource.toLowerCase();
  if (has(r, ['payroll', 'salary', 'leave'])) return 'HR & Payroll';
  if (has(r, ['user', 'member', 'employee'])) return 'Access control';
  if (has(r, ['invoice', 'payment', 'expense', 'budget'])) return 'Finance';
  if (has(r, ['inventory', 'stock', 'product'])) return 'Inventory';
  if (has(r, ['license', 'security'])) return 'Security';
  return 'Operations';
}

export function severityOf(action: string): Severity {
  const a = action.toLowerCase();
  if (has(a, ['delete', 'remove', 'revoke'])) return 'critical';
  if (has(a, ['security', 'permission', 'role'])) return 'high';
  if (has(a, ['update', 'change', 'modify', 'adjust'])) return 'medium';
  if (has(a, ['create', 'add', 'import'])) return 'low';
  return 'info';
}

const isPlain = (v: unknown): v is Doc => !!v && typeof v === 'object' && !Array.isArray(v);
const shown = (v: unknown) => (v === undefined ? '—' : typeof v === 'string' ? v : JSON.stringify(v));

/** The fields an entry changed, "net 1102.85 → 1050", or those it set when it has no before. */
function changedFields(before: unknown, after: unknown): string | null {
  if (!isPlain(after) || (before !== undefined && before !== null && !isPlain(before))) return null;
  const was = isPlain(before) ? before : null;
  const keys = [...new Set([...Object.keys(was ?? {}), ...Object.keys(after)])];
  const parts = keys
    .filter((k) => !was || JSON.stringify(was[k]) !== JSON.stringify(after[k]))
    .map((k) => (was ? `${k} ${shown(was[k])} → ${shown(after[k])}` : `${k} ${shown(after[k])}`));
  return parts.length ? parts.join(', ') : null;
}

function logSummary(e: Doc, action: string, resource: string): string {
  const present = (v: unknown) => v !== undefined && v !== null;
  if (!present(e.before) && !present(e.after)) return `${action} on ${resource}`;
  const fields = changedFields(e.before, e.after);
  if (fields !== null && fields.length <= 80) return `${resource}: ${fields}`;
  const before = present(e.before) ? JSON.stringify(e.before) : '—';
  const after = present(e.after) ? JSON.stringify(e.after) : '—';
  if (before.length > 80 || after.length > 80) return `${action} on ${resource} (field changes recorded)`;
  return `${resource}: ${before} → ${after}`;
}

function buildEvents(s: AuditSources, now: Date): AuditEvent[] {
  const at = (v: unknown) => readTime(v) ?? now;
  const idOf = (d: Doc) => asText(firstSet(d._id, d.id));
  const logs = s.logs.map((e): AuditEvent => {
    const action = textOf(e.action) || 'Activity';
    // Whom or what the entry is about, named beside the kind of record.
    const subject = textOf(e.subjectName);
    const kind = textOf(e.resource) || 'resource';
    const resource = subject ? `${kind} ${subject}` : kind;
    const extra = [textOf(e.ipAddress), textOf(e.userAgent)].filter((x) => x !== '');
    return {
      id: `log-${idOf(e)}`, source: 'audit_log', timestamp: at(e.timestamp), action, actor: actorName(e.actorId, s.members, e.actorName),
      resource, category: categoryOf(kind), severity: severityOf(action), summary: logSummary(e, action, resource),
      details: extra.length ? extra.join(' · ') : undefined,
    };
  });
  const stock = s.movements.map((m): AuditEvent => {
    const type = (asText(m.type) || 'MOVE').toUpperCase();
    const resource = textOf(m.itemName) || textOf(m.itemId) || 'item';
    return {
      id: `stock-${idOf(m)}`, source: 'stock_movement', timestamp: at(firstSet(m.createdAt, m.date)), action: `Stock ${type}`,
      actor: actorName(firstSet(m.userId, m.createdBy), s.members), resource, category: 'Inventory',
      severity: type === 'ADJUST' ? 'medium' : 'low', summary: `${type} ${numOf(firstSet(m.quantity, m.qty))} units — ${resource}`,
      details: m.reason !== undefined && m.reason !== null ? asText(m.reason) : undefined,
    };
  });
  // A record the trail already tells of is not told twice; one from before
  // the trail is told by who made it (never the person paid), at the time
  // its figures were last set.
  const told = new Set(s.logs.filter((e) => textOf(e.resource) === 'payroll').map((e) => asText(e.resourceId)));
  const payroll = s.payroll.slice(0, PAYROLL_SHOWN).filter((p) => !told.has(idOf(p))).map((p): AuditEvent => {
    const resource = asText(p.payPeriod) || 'Pay period';
    const created = readTime(p.createdAt);
    const updated = readTime(p.updatedAt);
    const edited = !!created && !!updated && updated.getTime() > created.getTime();
    const who = textOf(p.employeeName);
    return {
      id: `payroll-${idOf(p)}`, source: 'payroll', timestamp: at(edited ? p.updatedAt : firstSet(p.createdAt, p.updatedAt)),
      action: edited ? 'Payroll record updated' : 'Payroll processed',
      actor: actorName(edited ? firstSet(p.updatedBy, p.createdBy, p.processedBy) : firstSet(p.createdBy, p.processedBy), s.members),
      resource, category: 'HR & Payroll', severity: edited ? 'medium' : 'info',
      summary: `Net pay ${formatMoney(numOf(firstSet(p.net, p.gross)))}${who ? ` to ${who}` : ''} for ${resource}`,
    };
  });
  const expenses = s.pendingExpenses.slice(0, PENDING_SHOWN).map((x): AuditEvent => ({
    id: `expense-${idOf(x)}`, source: 'expense', timestamp: at(firstSet(x.createdAt, x.date)), action: 'Expense awaiting approval',
    actor: actorName(firstSet(x.submittedBy, x.userId), s.members),
    resource: textOf(x.category) || textOf(x.description) || 'Expense', category: 'Finance', severity: 'medium',
    summary: `${formatMoney(numOf(x.amount))} pending review`,
  }));
  return [...logs, ...stock, ...payroll, ...expenses].sort((a, b) => b.timestamp.getTime() - a.timestamp.getTime());
}

const UTC_LABEL = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', timeZone: 'UTC' });

/** Fourteen consecutive UTC dates ending today, each with its events. */
function activityByDay(events: AuditEvent[], now: Date) {
  const today = Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate());
  const days = Array.from({ length: 14 }, (_, i) => {
    const d = new Date(today - (13 - i) * DAY);
    return { date: d.toISOString().slice(0, 10), label: UTC_LABEL.format(d), count: 0 };
  });
  const index = new Map(days.map((d, i) => [d.date, i]));
  for (const e of events) {
    const i = index.get(e.timestamp.toISOString().slice(0, 10));
    if (i !== undefined) days[i].count += 1;
  }
  return days;
}

function breakdown(events: AuditEvent[]) {
  const counts = new Map<string, number>();
  for (const e of events) counts.set(e.category, (counts.get(e.category) ?? 0) + 1);
  return [...counts.entries()].map(([category, count]) => ({ category, count })).sort((a, b) => b.count - a.count);
}

/** The filings as the back end counts them, with their latest time as a date. */
export function filingsOf(rows: Doc[]): PayrollFiling[] {
  return rows.map((f) => {
    const at = f.lastUpdated;
    return {
      id: asText(f.id), period: asText(f.period), recordCount: numOf(f.recordCount), totalNet: numOf(f.totalNet),
      totalTax: numOf(f.totalTax), lastUpdated: typeof at === 'number' ? new Date(at) : null,
    };
  });
}

function check(id: string, title: string, domain: ComplianceCheck['domain'], status: CheckStatus, detail: string, recommendation?: string): ComplianceCheck {
  return { id, title, domain, status, score: SCORES[status], detail, recommendation };
}

function compliance(s: AuditSources, events: AuditEvent[], now: Date): ComplianceCheck[] {
  const since30 = now.getTime() - 30 * DAY;
  const recent = (v: unknown) => (readTime(v)?.getTime() ?? -Infinity) >= since30;
  const logs30 = s.logs.filter((e) => recent(e.timestamp)).length;
  const moves30 = s.movements.filter((m) => recent(firstSet(m.createdAt, m.date))).length;
  const last7 = events.filter((e) => e.timestamp.getTime() >= now.getTime() - 7 * DAY).length;
  const pay = s.payrollCount;
  const members = s.members.length;
  const pending = s.pendingCount;
  const overdue = s.overdueInvoices;
  const trailPass = logs30 >= 5 || last7 >= 8;
  return [
    check('payroll', 'Payroll filings', 'HR', pay > 0 ? 'pass' : s.orgId ? 'warn' : 'pending',
      pay > 0 ? `${pay} payroll record(s) on file.` : 'No payroll records found for this organization.',
      pay > 0 ? undefined : 'Process payroll in Finance → Payroll to establish a filing trail.'),
    check('trail', 'Activity trail coverage', 'Operations', trailPass ? 'pass' : s.logs.length > 0 || moves30 > 0 ? 'warn' : 'pending',
      `${s.logs.length} audit log(s), ${moves30} inventory movement(s) in the last 30 days.`,
      trailPass ? undefined : 'Enable audit logging on sensitive actions and keep inventory movements documented.'),
    check('access', 'User roster review', 'Security', members > 0 ? 'pass' : 'fail',
      members > 0 ? `${members} active member(s) registered.` : 'No members found — access controls cannot be validated.',
      members > 0 ? undefined : 'Invite team members via Admin → Users.'),
    check('expenses', 'Expense approvals', 'Finance', pending === 0 ? 'pass' : pending <= 3 ? 'warn' : 'fail',
      pending === 0 ? 'No expenses awaiting approval.' : `${pending} expense(s) pending approval.`,
      pending > 0 ? 'Review pending items in Finance → Expenses.' : undefined),
    check('receivables', 'Overdue receivables', 'Finance', overdue === 0 ? 'pass' : overdue <= 2 ? 'warn' : 'fail',
      overdue === 0 ? 'No overdue invoices reported this period.' : `${overdue} overdue invoice(s) on the books.`,
      overdue > 0 ? 'Follow up in Finance → Receivables.' : undefined),
    check('inventory', 'Inventory movement log', 'Inventory', moves30 > 0 ? 'pass' : 'warn',
      moves30 > 0 ? `${moves30} stock movement(s) recorded in the last 30 days.` : 'No recent stock movements — inventory changes may be untracked.',
      moves30 > 0 ? undefined : 'Record stock in/out in Inventory → Movements.'),
  ];
}

export function buildDashboard(s: AuditSources, now = new Date()): AuditDashboard {
  const events = buildEvents(s, now);
  const checks = compliance(s, events, now);
  return {
    events,
    compliance: checks,
    payrollFilings: s.filings,
    activityByDay: activityByDay(events, now),
    categoryBreakdown: breakdown(events),
    stats: {
      totalEvents: events.length,
      eventsLast7Days: events.filter((e) => e.timestamp.getTime() >= now.getTime() - 7 * DAY).length,
      criticalCount: events.filter((e) => e.severity === 'critical' || e.severity === 'high').length,
      complianceScore: Math.round(checks.reduce((t, c) => t + c.score, 0) / checks.length),
      openIssues: checks.filter((c) => c.status === 'warn' || c.status === 'fail').length,
      auditLogCount: s.logs.length,
      memberCount: s.members.length,
    },
  };
}

export interface TrailFilter { search: string; severity: string; source: string }

export function filterEvents(events: AuditEvent[], f: TrailFilter): AuditEvent[] {
  const q = f.search.trim().toLowerCase();
  return events.filter((e) =>
    (f.severity === 'all' || e.severity === f.severity) && (f.source === 'all' || e.source === f.source) &&
    (q === '' || [e.action, e.actor, e.summary, e.category].some((t) => t.toLowerCase().includes(q))));
}

export function trailCsv(events: AuditEvent[]): string {
  return toCsv(['Timestamp', 'Source', 'Action', 'Actor', 'Category', 'Severity', 'Summary'],
    events.map((e) => [csvDateTime(e.timestamp), e.source, e.action, e.actor, e.category, e.severity, e.summary]));
}

export const listOrEmpty = (r: { success?: boolean; data?: unknown } | null | undefined): Doc[] =>
  r && r.success && r.data ? docsOf(r.data) : [];
