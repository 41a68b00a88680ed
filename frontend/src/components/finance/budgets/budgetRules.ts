import { csvAmount, csvDate, csvLine } from '@/platform/files';
import { utcMidnight } from '@/platform/formats';
import { toAmount } from '@/platform/formats';
import { type Rec } from '@/platform/bridge/replies';

import { EXPENSE_CATEGORIES } from '../expenses/expenseRules';

/** A budget is set against one expense category, so that its spent figure
 *  counts the expenses of that category. */
export const BUDGET_CATEGORIES = EXPENSE_CATEGORIES;

/** The categories a select offers: the expense categories, then any other
 *  that stored budgets carry (one of an earlier list), so that it still shows. */
export function categoryChoices(stored: readonly unknown[]): string[] {
  const extra = stored.filter((c): c is string => typeof c === 'string' && c !== '' && !BUDGET_CATEGORIES.includes(c));
  return [...BUDGET_CATEGORIES, ...new Set(extra)];
}

export function usage(b: Rec): number {
  const amount = toAmount(b.amount);
  if (amount === 0) return 0;
  return Math.min(100, (toAmount(b.spent) / amount) * 100);
}

export interface BudgetFilter {
  search: string;
  status: string;
  period: string;
  category: string;
}

export function filterBudgets(budgets: readonly Rec[], f: BudgetFilter): Rec[] {
  const q = f.search.toLowerCase();
  return budgets.filter(
    (b) =>
      (!q || String(b.name ?? '').toLowerCase().includes(q) || String(b.category ?? '').toLowerCase().includes(q)) &&
      (f.status === 'all' || b.status === f.status) &&
      (f.period === 'all' || b.period === f.period) &&
      (f.category === 'all' || b.category === f.category),
  );
}

export const chartName = (name: unknown) => {
  const s = String(name ?? '');
  return s.length > 15 ? `${s.slice(0, 15)}...` : s;
};

export interface BudgetForm {
  name: string;
  category: string;
  period: string;
  amount: string;
  startDate: string;
  endDate: string;
  department: string;
  project: string;
  description: string;
  status: string;
  isRecurring: boolean;
}

export const EMPTY_BUDGET: BudgetForm = { name: '', category: '', period: 'monthly', amount: '', startDate: '', endDate: '', department: '', project: '', description: '', status: 'draft', isRecurring: false };

export function budgetPayload(form: BudgetForm): Rec {
  return {
    name: form.name,
    category: form.category,
    period: form.period,
    amount: Number.parseFloat(form.amount),
    startDate: utcMidnight(form.startDate)?.toISOString() ?? null,
    endDate: utcMidnight(form.endDate)?.toISOString() ?? null,
    department: form.department,
    project: form.project,
    description: form.description,
    status: form.status,
    isRecurring: form.isRecurring,
  };
}

const datePart = (v: unknown) => (typeof v === 'string' && v ? new Date(v).toISOString().slice(0, 10) : '');

export function formOf(b: Rec): BudgetForm {
  const t = (v: unknown) => (v === null || v === undefined ? '' : String(v));
  return {
    name: t(b.name),
    category: t(b.category),
    period: t(b.period) || 'monthly',
    amount: t(b.amount),
    startDate: datePart(b.startDate),
    endDate: datePart(b.endDate),
    department: t(b.department),
    project: t(b.project),
    description: t(b.description),
    status: t(b.status) || 'draft',
    isRecurring: b.isRecurring === true,
  };
}

export function budgetsCsv(rows: readonly Rec[]): string {
  return [
    csvLine(['Name', 'Category', 'Period', 'Status', 'Budgeted', 'Spent', 'Remaining', 'Usage %', 'Start Date', 'End Date']),
    ...rows.map((b) =>
      csvLine([
        String(b.name ?? ''),
        String(b.category ?? ''),
        String(b.period ?? ''),
        String(b.status || 'draft'),
        csvAmount(toAmount(b.amount)),
        csvAmount(toAmount(b.spent)),
        csvAmount(toAmount(b.amount) - toAmount(b.spent)),
        usage(b).toFixed(2),
        csvDate(b.startDate),
        csvDate(b.endDate),
      ]),
    ),
  ].join('\n');
}

/** Slices of "Budget by Category": each category the analytics total, every budget but a rejected one counted. */
export function categorySlices(breakdown: unknown): Array<{ name: string; value: number }> {
  return Object.entries((breakdown && typeof breakdown === 'object' ? breakdown : {}) as Record<string, Rec>)
    .map(([name, c]) => ({ name, value: toAmount(c?.budgeted) }))
    .filter((s) => s.value > 0);
}
