// What the dashboard's module panels and "Attention needed" list show,
// worked out from the replies it received (any of them may be missing).
import { decimalOf, toNumber, wholeOf } from './money';
import { formatMoney, formatMoneyAbs } from '@/platform/formats';
import { pick, type Figures } from './replies';

export type Tone = 'safe' | 'warning' | 'danger' | 'neutral';
export type MetricIcon = 'revenue' | 'net' | 'expense' | 'receivable' | 'invoice' | 'payable' | 'catalog' | 'low'
  | 'out' | 'today' | 'month' | 'lifetime' | 'members' | 'hires' | 'roles' | 'interviews' | 'leave' | 'training';

export interface Metric {
  label: string;
  value: string;
  hint?: string;
  tone: Tone;
  icon: MetricIcon;
  progress?: number;
  progressLabel?: string;
}

export interface PanelTab {
  key: string;
  label: string;
  metrics: Metric[];
}

export interface Panel {
  key: 'finance' | 'inventory' | 'people';
  title: string;
  subtitle: string;
  tabs: PanelTab[];
}

export interface PanelSources {
  finance: Figures | null;
  people: Figures | null;
  stock: Figures | null;
  summary: Figures | null;
  overview: Figures | null;
  /** Whether the member may see the company's money (the finance module); true when not said. */
  money?: boolean;
  /** Whether the member may see the register's takings (point of sale or finance); true when not said. */
  takings?: boolean;
}

/** A text figure as sent, "0" when it is missing. */
const sent = (value: unknown): string => (value === undefined || value === null ? '0' : String(value));
const MIDDLE_DOT = ' · ';

const OVERVIEW_MONEY = ['income', 'revenue', 'expenses', 'posRevenue', 'sales'];

function financePanel(f: Figures | null, o: Figures | null, summary: Figures | null): Panel | null {
  // An overview without its money (a member without finance) makes no panel.
  if (!f && !(o && OVERVIEW_MONEY.some((k) => o[k] !== undefined))) return null;
  const fig = (key: string) => pick(f, 'revenue', key);
  const ov = (key: string) => toNumber(o?.[key]);
  // Revenue and net as finance counts them (invoices, POS and the cashier
  // register; approved and pending expenses), over all time.
  const pos = f ? decimalOf(sent(fig('posRevenue'))) : ov('posRevenue');
  const invoices = f ? decimalOf(sent(fig('invoiceRevenue'))) : ov('revenue');
  const cashier = f ? decimalOf(sent(fig('cashierRevenue'))) : ov('cashierRevenue');
  const total = f ? decimalOf(sent(fig('totalRevenue'))) : o?.totalRevenue !== undefined ? ov('totalRevenue') : ov('revenue') + ov('posRevenue');
  const net = f ? decimalOf(sent(fig('profit'))) : o?.netIncome !== undefined ? ov('netIncome') : total - ov('expenses');
  const parts = [
    `${formatMoneyAbs(invoices)} invoices`,
    ...(pos !== 0 ? [`${formatMoneyAbs(pos)} POS`] : []),
    ...(cashier !== 0 ? [`${formatMoney(cashier)} cashier`] : []),
  ];
  const approved = f ? sent(pick(f, 'expenses', 'expenses')) : ov('expenses');
  return {
    key: 'finance',
    title: 'Finance',
    subtitle: 'Revenue, payables & cashflow',
    tabs: [
      { key: 'revenue', label: 'Revenue', metrics: [
        { label: 'Total revenue', value: formatMoneyAbs(total), tone: 'safe', icon: 'revenue',
          hint: parts.length > 1 ? `${parts.join(MIDDLE_DOT)}, all time` : 'Paid invoices, POS and cashier sales, all time' },
        { label: 'Net position', value: formatMoney(net), hint: 'Revenue minus approved and pending expenses, all time',
          tone: net >= 0 ? 'safe' : 'danger', icon: 'net' },
      ] },
      { key: 'payables', label: 'Payables', metrics: [
        { label: 'Approved expenses', value: formatMoneyAbs(approved), hint: 'Recorded cost this period', tone: 'neutral', icon: 'expense' },
        { label: 'Open receivables', value: formatMoneyAbs(pick(f, 'expenses', 'pendingPayments') ?? 0),
          hint: 'Sent / overdue invoice balance', tone: 'warning', icon: 'receivable' },
        { label: 'Invoices paid', value: sent(pick(f, 'expenses', 'invoicesPaid')), hint: 'Settled billing documents', tone: 'safe', icon: 'invoice' },
      ] },
      { key: 'cashflow', label: 'Cashflow', metrics: [
        { label: 'Accounts receivable', value: formatMoneyAbs(summary?.accountsReceivable ?? 0), hint: 'Unpaid customer invoices', tone: 'neutral', icon: 'receivable' },
        { label: 'Accounts payable', value: formatMoneyAbs(summary?.accountsPayable ?? 0), hint: 'Outgoing payments pending', tone: 'warning', icon: 'payable' },
      ] },
    ],
  };
}

/** round(low / items * 100) with halves up; 0 without items. */
export function lowStockShare(low: number, items: number): number {
  return items === 0 ? 0 : Math.round((low / items) * 100);
}

function inventoryPanel(s: Figures | null, takings: boolean): Panel | null {
  if (!s) return null;
  const inv = (key: string) => pick(s, 'inventory', key);
  const reg = (key: string) => pick(s, 'pos', key);
  const items = wholeOf(inv('totalItems'));
  const low = wholeOf(inv('lowStock'));
  const out = wholeOf(inv('outOfStock'));
  const share = lowStockShare(low, items);
  const today = sent(reg('ordersToday'));
  return {
    key: 'inventory',
    title: takings ? 'Inventory & POS' : 'Inventory',
    subtitle: takings ? 'Stock health & register sales' : 'Stock health',
    tabs: [
      { key: 'inventory', label: 'Stock', metrics: [
        { label: 'Catalog size', value: sent(inv('totalItems')), hint: `${sent(inv('inStock'))} SKUs in stock`, tone: 'safe', icon: 'catalog' },
        { label: 'Low stock', value: sent(inv('lowStock')), hint: 'At or below reorder level', tone: low > 0 ? 'warning' : 'safe',
          icon: 'low', progress: share, progressLabel: items === 0 ? undefined : `${share}% of catalog` },
        { label: 'Out of stock', value: sent(inv('outOfStock')), hint: 'Needs immediate replenishment', tone: out > 0 ? 'danger' : 'safe', icon: 'out' },
      ] },
      ...(takings ? [{ key: 'pos', label: 'POS', metrics: [
        { label: 'Sales today', value: formatMoneyAbs(reg('revenueToday')), tone: 'safe', icon: 'today',
          hint: `${today} completed order${today === '1' ? '' : 's'}` },
        { label: 'Month to date', value: formatMoneyAbs(reg('revenueThisMonth')), hint: `${sent(reg('ordersThisMonth'))} orders this month`, tone: 'safe', icon: 'month' },
        { label: 'Lifetime POS', value: formatMoneyAbs(reg('revenue')), hint: `${sent(reg('totalOrders'))} completed sales total`, tone: 'neutral', icon: 'lifetime' },
      ] } satisfies PanelTab] : []),
    ],
  };
}

function peoplePanel(p: Figures | null): Panel | null {
  if (!p) return null;
  const emp = (key: string) => sent(pick(p, 'employees', key));
  const act = (key: string) => sent(pick(p, 'activities', key));
  return {
    key: 'people',
    title: 'Human Resources',
    subtitle: 'Team roster & HR activity',
    tabs: [
      { key: 'employees', label: 'Team', metrics: [
        { label: 'Active members', value: emp('employees'), hint: 'Users in your organisation', tone: 'safe', icon: 'members' },
        { label: 'New hires (30d)', value: emp('newHires'), hint: 'Recently added accounts', tone: 'neutral', icon: 'hires' },
      ] },
      { key: 'activities', label: 'Activity', metrics: [
        { label: 'Interviews', value: act('interviewsScheduled'), hint: 'Interview-related tasks', tone: 'neutral', icon: 'interviews' },
        { label: 'Leave approved', value: act('leavesApproved'), hint: 'Approved time-off records', tone: 'safe', icon: 'leave' },
        { label: 'Training', value: act('trainingSessions'), hint: 'Training tasks on file', tone: 'neutral', icon: 'training' },
      ] },
    ],
  };
}

export function buildPanels(s: PanelSources): Panel[] {
  const money = s.money !== false;
  return [money ? financePanel(s.finance, s.overview, s.summary) : null, inventoryPanel(s.stock, s.takings !== false), peoplePanel(s.people)]
    .filter((p): p is Panel => p !== null);
}

export type Severity = 'critical' | 'warning' | 'neutral' | 'success';

export interface Alert {
  key: string;
  severity: Severity;
  title: string;
  detail: string;
  to: string;
}

/** The first source that is present, read as a number (NaN when unreadable). */
function firstOf(...values: unknown[]): number {
  const found = values.find((v) => v !== undefined && v !== null);
  if (found === undefined) return 0;
  const n = typeof found === 'string' ? Number.parseFloat(found) : Number(found);
  return Number.isFinite(n) ? n : Number.NaN;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function buildAlerts(s: PanelSources): Alert[] {
  const out = firstOf(pick(s.stock, 'inventory', 'outOfStock'), s.overview?.inventoryOutOfStock);
  const low = firstOf(pick(s.stock, 'inventory', 'lowStock'), s.overview?.inventoryLowStock);
  const overdue = firstOf(s.summary?.overdueInvoices, pick(s.finance, 'revenue', 'overdueInvoices'));
  const pending = firstOf(s.summary?.pendingExpenses, pick(s.finance, 'revenue', 'pendingExpenses'));
  const receivable = firstOf(s.summary?.accountsReceivable);
  const collect = firstOf(pick(s.finance, 'expenses', 'pendingPayments'));
  const today = firstOf(pick(s.stock, 'pos', 'revenueToday'));
  const money = s.money !== false;
  const alerts: Array<Alert | false> = [
    out > 0 && { key: 'out-of-stock', severity: 'critical', title: `${plural(out, 'SKU')} out of stock`,
      detail: 'Reorder or adjust inventory before you lose sales.', to: '/inventory' },
    low > 0 && { key: 'low-stock', severity: 'warning', title: `${plural(low, 'item')} below reorder level`,
      detail: 'Review stock movements and supplier lead times.', to: '/inventory' },
    money && overdue > 0 && { key: 'overdue-invoices', severity: 'critical', title: plural(overdue, 'overdue invoice'),
      detail: 'Follow up on receivables to improve cash flow.', to: '/finance' },
    money && pending > 0 && { key: 'pending-expenses', severity: 'warning', title: `${plural(pending, 'expense')} awaiting approval`,
      detail: 'Clear the queue in Finance → Expenses.', to: '/finance' },
    money && receivable > 0 && { key: 'accounts-receivable', severity: 'neutral', title: `${formatMoneyAbs(receivable)} in open receivables`,
      detail: 'Outstanding invoices not yet collected.', to: '/finance' },
    money && collect > 0 && { key: 'pending-payments', severity: 'neutral', title: `${formatMoneyAbs(collect)} pending collection`,
      detail: 'Sent or overdue invoices still unpaid.', to: '/finance' },
    money && today > 0 && { key: 'pos-today', severity: 'success', title: `${formatMoneyAbs(today)} POS sales today`,
      detail: 'Register activity is flowing into finance totals.', to: '/pos' },
  ];
  return alerts.filter((a): a is Alert => a !== false);
}
