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
