// Finance service: invoices, payments, expenses, budgets, the cashier
// register, finance settings, summaries and trends.
import { command, type DateRange, type Doc, type Envelope, type Opt } from "../bridge/command";
import { compact, isoDate, opt, reduceDelete } from "../bridge/envelope";

type Id = { orgId: Opt<string> };

export interface CashierFilters {
  orgId?: string | null;
  cashierId?: string | null;
  startDate?: Date | null;
  endDate?: Date | null;
  limit?: number | null;
}

export const financeCommands = {
  createInvoice: command<{ data: unknown }, Envelope<Doc>>("finance_create_invoice_cmd"),
  getInvoice: command<{ invoiceId: string }, Envelope<Doc | null>>("finance_get_invoice_cmd"),
  getInvoicesByOrg: command<Id & { range: Opt<DateRange> }, Envelope<Doc[]>>("finance_get_invoices_by_org_cmd"),
  updateInvoice: command<{ invoiceId: string; data: unknown }, Envelope<Doc>>("finance_update_invoice_cmd"),
  deleteInvoice: command<{ invoiceId: string }, Envelope<boolean>>("finance_delete_invoice_cmd"),
  createPayment: command<{ data: unknown }, Envelope<Doc>>("finance_create_payment_cmd"),
  updatePayment: command<{ paymentId: string; data: unknown }, Envelope<Doc>>("finance_update_payment_cmd"),
  getPaymentsByInvoice: command<{ invoiceId: string }, Envelope<Doc[]>>("finance_get_payments_by_invoice_cmd"),
  getPaymentsByOrg: command<Id, Envelope<Doc[]>>("finance_get_payments_by_org_cmd"),
  createExpense: command<{ data: unknown }, Envelope<Doc>>("finance_create_expense_cmd"),
  updateExpense: command<{ expenseId: string; data: unknown }, Envelope<Doc>>("finance_update_expense_cmd"),
  deleteExpense: command<{ expenseId: string }, Envelope<boolean>>("finance_delete_expense_cmd"),
  getExpensesByOrg: command<Id & { range: Opt<DateRange> }, Envelope<Doc[]>>("finance_get_expenses_by_org_cmd"),
  getExpensesByStatus: command<Id & { status: string }, Envelope<Doc[]>>("finance_get_expenses_by_status_cmd"),
  createBudget: command<{ data: unknown }, Envelope<Doc>>("finance_create_budget_cmd"),
  getBudgetsByOrg: command<Id, Envelope<Doc[]>>("finance_get_budgets_by_org_cmd"),
  updateBudget: command<{ budgetId: string; data: unknown }, Envelope<Doc>>("finance_update_budget_cmd"),
  deleteBudget: command<{ budgetId: string }, Envelope<boolean>>("finance_delete_budget_cmd"),
  updateBudgetStatus: command<{ input: { budgetId: string; status: string; approvedBy?: string } }, Envelope<Doc>>(
    "finance_update_budget_status_cmd",
  ),
  getBudgetVariance: command<Id, Envelope<Doc[]>>("finance_get_budget_variance_cmd"),
  getBudgetAnalytics: command<{ input: Opt<{ orgId?: string; period?: string }> }, Envelope<Doc>>(
    "finance_get_budget_analytics_cmd",
  ),
  createCashierTransaction: command<{ data: unknown }, Envelope<Doc>>("finance_create_cashier_transaction_cmd"),
  getCashierTransactions: command<Id, Envelope<Doc[]>>("finance_get_cashier_transactions_cmd"),
  getCashierTransactionsFiltered: command<{ filters: Opt<Doc> }, Envelope<Doc[]>>(
    "finance_get_cashier_transactions_filtered_cmd",
  ),
  getDailyCashSummary: command<Id & { date: Opt<string> }, Envelope<Doc>>("finance_get_daily_cash_summary_cmd"),
  getFinanceSettings: command<Id, Envelope<Doc>>("finance_get_finance_settings_cmd"),
  updateFinanceSettings: command<Id & { settings: unknown }, Envelope<boolean>>("finance_update_finance_settings_cmd"),
  getFinancialSummary: command<{ input: Opt<{ orgId?: string; startDate?: string; endDate?: string }> }, Envelope<Doc>>(
    "finance_get_financial_summary_cmd",
  ),
  getFinanceMonthlyTrends: command<{ input: Opt<{ orgId?: string; months?: number }> }, Envelope<Doc[]>>(
    "finance_get_finance_monthly_trends_cmd",
  ),
};

/** A date bound: Date objects become ISO text; other values are left out. */
function bound(value: unknown): string | undefined {
  return isoDate(value);
}

function range(start?: unknown, end?: unknown): DateRange {
  return compact({ startDate: bound(start), endDate: bound(end) }) as DateRange;
}

export const createInvoice = (data: unknown) => financeCommands.createInvoice({ data });
export const getInvoice = (invoiceId: string) => financeCommands.getInvoice({ invoiceId });
export const getInvoicesByOrg = (orgId?: string | null, start?: Date | null, end?: Date | null) =>
  financeCommands.getInvoicesByOrg({ orgId: opt(orgId), range: range(start, end) });
export const updateInvoice = (invoiceId: string, data: unknown) => financeCommands.updateInvoice({ invoiceId, data });
export const deleteInvoice = (invoiceId: string) => financeCommands.deleteInvoice({ invoiceId });

export const createPayment = (data: unknown) => financeCommands.createPayment({ data });
export const updatePayment = (paymentId: string, data: unknown) => financeCommands.updatePayment({ paymentId, data });
export const getPaymentsByInvoice = (invoiceId: string) => financeCommands.getPaymentsByInvoice({ invoiceId });
export const getPaymentsByOrg = (orgId?: string | null) => financeCommands.getPaymentsByOrg({ orgId: opt(orgId) });

export const createExpense = (data: unknown) => financeCommands.createExpense({ data });
export const updateExpense = (expenseId: string, data: unknown) => financeCommands.updateExpense({ expenseId, data });
export const deleteExpense = (expenseId: string) => financeCommands.deleteExpense({ expenseId });
export const getExpensesByOrg = (orgId?: string | null, start?: Date | null, end?: Date | null) =>
  financeCommands.getExpensesByOrg({ orgId: opt(orgId), range: range(start, end) });
export const getExpensesByStatus = (status: string, orgId?: string | null) =>
  financeCommands.getExpensesByStatus({ orgId: opt(orgId), status });

export const createBudget = (data: unknown) => financeCommands.createBudget({ data });
export const getBudgetsByOrg = (orgId?: string | null) => financeCommands.getBudgetsByOrg({ orgId: opt(orgId) });
export const updateBudget = (budgetId: string, data: unknown) => financeCommands.updateBudget({ budgetId, data });
export async function deleteBudget(budgetId: string) {
  return reduceDelete(await financeCommands.deleteBudget({ budgetId }), "Failed to delete budget");
}
export const updateBudgetStatus = (budgetId: string, status: string, approvedBy?: string | null) =>
  financeCommands.updateBudgetStatus({
    input: { budgetId, status, ...(approvedBy != null ? { approvedBy } : {}) },
  });
export const getBudgetVariance = (orgId?: string | null) => financeCommands.getBudgetVariance({ orgId: opt(orgId) });
export const getBudgetAnalytics = (orgId?: string | null, period?: string | null) =>
  financeCommands.getBudgetAnalytics({
    input: compact({ orgId: orgId ?? undefined, period: period ?? undefined }),
  });

export const createCashierTransaction = (data: unknown) => financeCommands.createCashierTransaction({ data });
export const getCashierTransactions = (orgId?: string | null) =>
  financeCommands.getCashierTransactions({ orgId: opt(orgId) });
export function getCashierTransactionsFiltered(filters?: CashierFilters | null) {
  if (!filters) return financeCommands.getCashierTransactionsFiltered({ filters: null });
  return financeCommands.getCashierTransactionsFiltered({
    filters: compact({
      orgId: filters.orgId ?? undefined,
      cashierId: filters.cashierId ?? undefined,
      startDate: bound(filters.startDate),
      endDate: bound(filters.endDate),
      limit: filters.limit ?? undefined,
    }),
  });
}
export const getDailyCashSummary = (orgId?: string | null, date?: Date | string | null) =>
  financeCommands.getDailyCashSummary({
    orgId: opt(orgId),
    date: date instanceof Date ? (isoDate(date) ?? null) : opt(date),
  });

export const getFinanceSettings = (orgId?: string | null) => financeCommands.getFinanceSettings({ orgId: opt(orgId) });
export const updateFinanceSettings = (orgId: string | null | undefined, settings: unknown) =>
  financeCommands.updateFinanceSettings({ orgId: opt(orgId), settings });

export const getFinancialSummary = (orgId?: string | null, start?: Date | null, end?: Date | null) =>
  financeCommands.getFinancialSummary({
    input: compact({ orgId: orgId ?? undefined, startDate: bound(start), endDate: bound(end) }),
  });
export const getFinanceMonthlyTrends = (orgId?: string | null, months = 6) =>
  financeCommands.getFinanceMonthlyTrends({ input: compact({ orgId: orgId ?? undefined, months }) });

// ---- The finance pages' views: figures over every record and the rows shown ----

/** The expenses page's search, filters and order. */
export interface ExpenseViewQuery {
  search: string;
  category: string;
  status: string;
  from: string;
  to: string;
  sortKey: string;
  direction: string;
}

export interface ExpenseViewPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  totalAmount: number;
  approvedAmount: number;
  pendingAmount: number;
  rejectedAmount: number;
  pendingCount: number;
  /** Every expense of the view, in order: what "select all" selects. */
  ids: string[];
}

export interface DashboardDigest {
  categories: Array<{ name: string; value: number }>;
  pendingExpenses: number;
  recentInvoices: Doc[];
  recentExpenses: Doc[];
}

export interface ReportDigest {
  invoiceCount: number;
  paidInvoices: number;
  pendingInvoices: number;
  overdueInvoices: number;
  expenseCount: number;
  approvedExpenses: number;
  recentInvoices: Doc[];
  recentExpenses: Doc[];
}

type ReportRange = { startDate?: string; endDate?: string; custom?: boolean };

export const financeViewCommands = {
  getExpenseView: command<Id & { view: ExpenseViewQuery; paging: { page: number; pageSize: number } }, Envelope<ExpenseViewPage>>(
    "finance_get_expense_view_cmd",
  ),
  getExpenseViewRows: command<Id & { view: ExpenseViewQuery }, Envelope<Doc[]>>("finance_get_expense_view_rows_cmd"),
  getDashboardDigest: command<Id & { range: Opt<DateRange> }, Envelope<DashboardDigest>>("finance_get_dashboard_digest_cmd"),
  getReportDigest: command<Id & { range: Opt<ReportRange> }, Envelope<ReportDigest>>("finance_get_report_digest_cmd"),
  getReportRows: command<Id & { range: Opt<ReportRange> }, Envelope<{ invoices: Doc[]; expenses: Doc[] }>>("finance_get_report_rows_cmd"),
};

const reportRange = (start?: Date | null, end?: Date | null, custom = false): ReportRange => ({ ...range(start, end), custom });

export const getExpenseView = (orgId: string | null | undefined, view: ExpenseViewQuery, page: number, pageSize: number) =>
  financeViewCommands.getExpenseView({ orgId: opt(orgId), view, paging: { page, pageSize } });
export const getExpenseViewRows = (orgId: string | null | undefined, view: ExpenseViewQuery) =>
  financeViewCommands.getExpenseViewRows({ orgId: opt(orgId), view });
export const getDashboardDigest = (orgId?: string | null, start?: Date | null, end?: Date | null) =>
  financeViewCommands.getDashboardDigest({ orgId: opt(orgId), range: range(start, end) });
export const getReportDigest = (orgId: string | null | undefined, start: Date | null, end: Date | null, custom: boolean) =>
  financeViewCommands.getReportDigest({ orgId: opt(orgId), range: reportRange(start, end, custom) });
export const getReportRows = (orgId: string | null | undefined, start: Date | null, end: Date | null, custom: boolean) =>
  financeViewCommands.getReportRows({ orgId: opt(orgId), range: reportRange(start, end, custom) });

// The Payments and Receivables tabs: the figures over every record and one
// page of the filtered list, worked out by the back end.
export interface PageAt {
  page: number;
  pageSize: number;
}
export interface Slice {
  name: string;
  value: number;
}
export interface MonthTrend {
  keys: string[];
  values: number[];
}
export interface PaymentsPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  figures: { paid: number; pending: number; month: number; failed: number; count: number; pendingCount: number };
  methods: Slice[];
  trend: MonthTrend;
}
export interface ReceivablesPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  figures: {
    total: number;
    overdue: number;
    overdueCount: number;
    month: number;
    paid: number;
    paidCount: number;
    invoiceCount: number;
    collectionCount: number;
    schoolCount: number;
  };
  byStatus: Slice[];
  trend: MonthTrend;
}
/** An invoice the Record Payment form offers. */
export interface InvoiceChoice {
  _id?: unknown;
  invoiceId?: unknown;
  total?: unknown;
}

type PageQuery = Id & { status: Opt<string>; search: Opt<string>; paging: Opt<PageAt> };

export const financePageCommands = {
  getPaymentsPage: command<PageQuery & { method: Opt<string> }, Envelope<PaymentsPage>>("finance_get_payments_page_cmd"),
  getPaymentInvoiceChoices: command<Id, Envelope<InvoiceChoice[]>>("finance_get_payment_invoice_choices_cmd"),
  getReceivablesPage: command<PageQuery, Envelope<ReceivablesPage>>("finance_get_receivables_page_cmd"),
};

/** What the cashier register filters by; `from` and `to` are epoch milliseconds (the local day's start and end). */
export type CashierViewQuery = {
  search: string;
  type: string;
  category: string;
  paymentType: string;
  from: number | null;
  to: number | null;
  /** Only the school fee payments; the reply then adds what they collected. */
  schoolOnly?: boolean;
};
export interface CashierFiguresReply {
  moneyIn: number;
  /** Everything out of the drawer: the refunds and the withdrawals (money spent). */
  moneyOut: number;
  refunds: number;
  withdrawals: number;
  net: number;
  count: number;
  average: number;
  byCategory: { name: string; value: number }[];
  byPaymentType: { name: string; value: number }[];
}
export interface CashierViewPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  figures: CashierFiguresReply;
  /** With `schoolOnly`: the school payments' amounts summed, a refund or withdrawal against them. */
  collected?: number;
}
export const cashierPageCommands = {
  getCashierView: command<Id & CashierViewQuery & { paging: PageAt }, Envelope<CashierViewPage>>("finance_get_cashier_view_cmd"),
};
export const getCashierView = (orgId: string | null | undefined, q: CashierViewQuery, paging: PageAt) =>
  cashierPageCommands.getCashierView({ orgId: opt(orgId), ...q, paging });

export const getPaymentsPage = (orgId: string | null | undefined, q: { status: string; method: string; search: string }, paging: PageAt) =>
  financePageCommands.getPaymentsPage({ orgId: opt(orgId), status: q.status, method: q.method, search: q.search, paging });
export const getPaymentInvoiceChoices = (orgId?: string | null) =>
  financePageCommands.getPaymentInvoiceChoices({ orgId: opt(orgId) });
export const getReceivablesPage = (orgId: string | null | undefined, q: { status: string; search: string }, paging: PageAt) =>
  financePageCommands.getReceivablesPage({ orgId: opt(orgId), status: q.status, search: q.search, paging });

// The expenses awaiting approval (status "pending" in any letter case), in
// the expense list's order: their count and the first of them.
export interface PendingExpensesPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
}
export const pendingExpenseCommands = {
  getPendingExpenses: command<Id & { paging: { page: number; pageSize: number } }, Envelope<PendingExpensesPage>>(
    "finance_get_pending_expenses_cmd",
  ),
};
export const getPendingExpenses = (orgId: string | null | undefined, pageSize: number) =>
  pendingExpenseCommands.getPendingExpenses({ orgId: opt(orgId), paging: { page: 0, pageSize } });
