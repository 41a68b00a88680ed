import { csvAmount, csvDate, csvLine } from '@/platform/files';
import { utcMidnight } from '@/platform/formats';
import { toAmount } from '@/platform/formats';
import { type Rec } from '@/platform/bridge/replies';

/** The category under which the back end files every payroll record's salary expense. */
export const PAYROLL_CATEGORY = 'Payroll';

/**
 * Every category an expense is filed under: the ones the expense form offers,
 * and the salaries' own. The expense form and filter and the budgets all take
 * this one list, so a budget can be set against any of them.
 */
export const EXPENSE_CATEGORIES = [
  'Office Supplies', 'Travel', 'Utilities', 'Marketing', 'Professional Services', 'Equipment',
  'Software & Subscriptions', 'Rent & Facilities', 'Training & Development', 'Meals & Entertainment', 'Insurance',
  PAYROLL_CATEGORY, 'Other',
];

/** The search, filters and order of the expenses table; the back end applies them (finance_get_expense_view_cmd). */
export interface ExpenseView {
  search: string;
  category: string;
  status: string;
  from: string;
  to: string;
  sortKey: 'date' | 'amount' | 'category';
  direction: 'asc' | 'desc';
}

export function expensePayload(orgId: string, form: { category: string; description: string; amount: string; date: string; isRecurring: boolean; recurringFrequency: string }) {
  return {
    orgId,
    category: form.category,
    description: form.description,
    amount: Number.parseFloat(form.amount),
    date: utcMidnight(form.date)?.toISOString() ?? null,
    status: 'pending',
    ...(form.isRecurring && form.recurringFrequency ? { isRecurring: true, recurringFrequency: form.recurringFrequency } : {}),
  };
}

export interface BulkOutcome {
  done: number;
  failures: Array<{ id: string; error: string }>;
}

/** Decides every selected expense; only replies that report success count as done. */
export async function decideAll(
  ids: readonly string[],
  status: 'approved' | 'rejected',
  update: (id: string, data: { status: string }) => Promise<{ success: boolean; error?: string }>,
): Promise<BulkOutcome> {
  const replies = await Promise.allSettled(ids.map((id) => update(id, { status })));
  const failures: BulkOutcome['failures'] = [];
  let done = 0;
  replies.forEach((r, i) => {
    if (r.status === 'fulfilled' && r.value?.success === true) done += 1;
    else {
      const why = r.status === 'fulfilled' ? r.value?.error || 'not saved' : typeof r.reason === 'string' ? r.reason : 'not saved';
      failures.push({ id: ids[i], error: why });
    }
  });
  return { done, failures };
}

export function bulkMessage(outcome: BulkOutcome, status: 'approved' | 'rejected', describe: (id: string) => string) {
  const head = `${outcome.done} expenses ${status}`;
  if (outcome.failures.length === 0) return head;
  const lines = outcome.failures.map((f) => `${describe(f.id)}: ${f.error}`);
  return `${head}; ${outcome.failures.length} failed:\n${lines.join('\n')}`;
}

export function expensesCsv(view: readonly Rec[]): string {
  return [
    csvLine(['Date', 'Category', 'Description', 'Amount', 'Status']),
    ...view.map((e) => csvLine([csvDate(e.date), e.category as string, (e.description as string) ?? '', csvAmount(toAmount(e.amount)), e.status as string])),
  ].join('\n');
}
