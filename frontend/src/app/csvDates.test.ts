// Every CSV the pages export writes its dates and times one way, ISO 8601
// (2026-12-03, 2026-12-03 14:05), whatever the user's locale: a spreadsheet
// reads them as dates, never a month-first day as the 12th of March.
import { describe, expect, it } from 'vitest';
import { csvDate, csvDateTime } from '@/platform/files';
import { payrollCsv } from '@/components/finance/payroll/payrollRules';
import { expensesCsv } from '@/components/finance/expenses/expenseRules';
import { budgetsCsv } from '@/components/finance/budgets/budgetRules';
import { reportCsv, reportFigures } from '@/components/finance/reports/reportRules';
import { trailCsv } from '@/components/audit/auditModel';
import { poCsv } from '@/components/procurement/orders';
import { ordersCsv } from '@/components/inventory/orderRows';
import { movementsCsv } from '@/components/inventory/MovementsTab';
import { cashierCsv } from '@/components/cashier/cashierRules';
import { taskCsvRows } from '@/components/projects/taskRules';
import { toCsv } from '@/platform/files';

// 3 December 2026, 14:05 on the user's own clock.
const at = new Date(2026, 11, 3, 14, 5, 30);
const iso = at.toISOString();
const DAY = '2026-12-03';
const MINUTE = '2026-12-03 14:05';

/** Any date-like text a CSV should not hold: month-first or day-first digits, month names, the T of a stored time. */
const OTHER_FORMS = /\b\d{1,2}\/\d{1,2}\/\d{2,4}\b|\b\d{1,2}\.\d{1,2}\.\d{4}\b|\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]* \d{1,2}\b|\d{4}-\d{2}-\d{2}T/;

describe('dates and times in the exports', () => {
  it.each([
    ['a stored time, as its local day', csvDate(iso), DAY],
    ['a stored time, to the minute', csvDateTime(iso), MINUTE],
    ['a Date', csvDateTime(at), MINUTE],
    ['a day given as YYYY-MM-DD stays that day', csvDate('2026-12-03'), DAY],
    ['epoch milliseconds', csvDate(at.getTime()), DAY],
    ['nothing', csvDate(undefined), ''],
    ['a text that is no time', csvDateTime('soon'), ''],
  ])('%s', (_, got, want) => expect(got).toBe(want));

  const exports: Array<[string, () => string, string]> = [
    ['payroll report', () => payrollCsv([{ employeeName: 'Rudo', payPeriod: '2026-12', gross: 100, net: 90, createdAt: iso }], [], at), DAY],
    ['expenses', () => expensesCsv([{ date: iso, category: 'Travel', amount: 12, status: 'approved' }]), DAY],
    ['budgets', () => budgetsCsv([{ name: 'Fuel', amount: 100, spent: 10, startDate: iso, endDate: iso }]), DAY],
    ['financial report', () => reportCsv('month', reportFigures(null, { paidInvoices: 0, pendingInvoices: 0, overdueInvoices: 0, approvedExpenses: 0 } as never),
      [{ _id: 'i1', createdAt: iso, total: 5, status: 'paid' }], [{ _id: 'e1', date: iso, amount: 3, status: 'approved' }]), DAY],
    ['audit trail', () => trailCsv([{ id: 'a', source: 'audit_log', timestamp: at, action: 'update', actor: 'Rudo', resource: 'item', category: 'Stock', severity: 'low', summary: 's' }]), MINUTE],
    ['purchase orders', () => poCsv([{ _id: 'po1', vendor: 'Harare Steel', status: 'draft', total: 40, createdAt: iso }]), DAY],
    ['inventory orders', () => ordersCsv([{ type: 'sale', reference: 'ORD-1', partner: 'Walk-in', total: 5, status: 'completed', date: iso, itemsCount: 1, extra: 'cash' } as never]), MINUTE],
    ['stock movements', () => movementsCsv([{ createdAt: iso, type: 'IN', itemName: 'Tea', quantity: 2 }]), MINUTE],
    ['cashier register', () => cashierCsv([{ createdAt: iso, type: 'sale', amount: 4 }]), MINUTE],
    ['tasks', () => toCsv(['Due'], taskCsvRows([{ name: 'Fit gutters', dueDate: iso }], [], [])), DAY],
  ];

  it.each(exports)('%s', (_, csv, want) => {
    const text = csv();
    expect(text).toContain(want);
    expect(text).not.toMatch(OTHER_FORMS);
  });
});
