import { describe, expect, it } from 'vitest';
import { isSchoolPaymentType, isTuitionPaymentType, splitPaymentTypes, DEFAULT_FINANCE_SETTINGS } from './money';
import { formatMoney, formatMoneyAbs } from '@/platform/formats';
import { changeText, healthScore, periodBounds, priorBounds } from './dashboard/dashboardRules';
import { paymentPayload, paymentRowOf, sourceOf } from './payments/paymentRules';
import { invoicePayload, receivablesCaption } from './receivables/receivableRules';
import { BUDGET_CATEGORIES, categoryChoices, categorySlices } from './budgets/budgetRules';
import { EXPENSE_CATEGORIES } from './expenses/expenseRules';
import { countOf } from '@/platform/formats';
import { bulkMessage, decideAll, expensePayload, expensesCsv } from './expenses/expenseRules';
import { inPeriod, readTime, schoolTermFor, sumSchoolFees, summariseBalances, toBalanceRows } from './school/schoolFees';
import { newEntryId, slugOf } from './settings/settingsRules';
import { opsGlDelta } from './opsGl';
import { reportFigures, revenueParts } from './reports/reportRules';

describe('money texts', () => {
  it.each([
    ['12.5', formatMoney, '$12.50'],
    ['abc', formatMoney, '$0.00'],
    [-3, formatMoneyAbs, '$3.00'],
    [-1234.5, formatMoney, '-$1,234.50'],
    [-0, formatMoney, '$0.00'],
    [Number.POSITIVE_INFINITY, formatMoney, '$0.00'],
  ])('%s gives its text', (value, fn, text) => {
    expect(fn(value)).toBe(text);
  });
});

describe('payment-type groups', () => {
  it.each([
    [{ id: 'boarding', name: 'Enrollment deposit' }, true, true],
    [{ id: 'bus', name: 'School Transport' }, true, false],
    [{ id: 'x', name: 'schoolfee top-up' }, true, true],
    [{ id: 'general-sale', name: 'General Sale' }, false, false],
  ])('%o: school %s, tuition-like %s', (t, school, tuition) => {
    expect(isSchoolPaymentType(t)).toBe(school);
    expect(isTuitionPaymentType(t)).toBe(tuition);
  });

  it('fills an empty group with the default types', () => {
    const g = splitPaymentTypes([{ id: 'pens', name: 'Pens', enabled: true }, { id: 'transport', name: 'Transport', enabled: false }]);
    expect(g.general.map((t) => t.id)).toEqual(['pens']);
    expect(g.school.map((t) => t.id)).toEqual(['tuition-fees', 'transport', 'uniform-fee']);
    expect(DEFAULT_FINANCE_SETTINGS.paymentTypes).toHaveLength(7);
  });
});

describe('dashboard figures', () => {
  it.each([
    [{ totalRevenue: 1000, totalExpenses: 500 }, 100, 'excellent'],
    // A loss never reads as healthy, however the other terms add up.
    [{ totalRevenue: 0, totalExpenses: 4900 }, 0, 'critical'],
    [{ totalRevenue: 100, totalExpenses: 300, accountsReceivable: 50, overdueInvoices: 2 }, 20, 'critical'],
    [{ totalRevenue: 1000, totalExpenses: 1010 }, 58, 'needs attention'],
    // Nothing recorded is nothing to score, not 80 "excellent"; nor is breaking even excellent.
    [{ totalRevenue: 0, totalExpenses: 0, accountsReceivable: 0, overdueInvoices: 0 }, 0, 'nothing'],
    [{}, 0, 'nothing'],
    [{ totalRevenue: 1000, totalExpenses: 1000 }, 59, 'needs attention'],
    [{ totalRevenue: 0, totalExpenses: 0, accountsReceivable: 300 }, 59, 'needs attention'],
    [{ totalRevenue: 1000, totalExpenses: 990 }, 100, 'excellent'],
  ])('health of %o is %d %s', (summary, score, status) => {
    expect(healthScore(summary)).toEqual({ score, status });
  });

  it.each([
    [-100, -200, '+50.0%'],
    [0, 0, 'No change'],
    [50, 100, '-50.0%'],
    // A loss that grows falls; against a prior 0 the change is its money, with its sign.
    [-200, -100, '-100.0%'],
    [-5475, 0, '-$5,475.00'],
    [5, 0, '+$5.00'],
  ])('change of %d against %d is %s', (c, p, text) => expect(changeText(c, p)).toBe(text));

  it('weeks run Sunday to Saturday and the prior period ends 1 ms before', () => {
    const sunday = new Date(2026, 2, 1, 10);
    const w = periodBounds('week', sunday, { start: null, end: null });
    expect(w.start).toEqual(new Date(2026, 2, 1));
    expect(w.end).toEqual(new Date(2026, 2, 7, 23, 59, 59, 999));
    const p = priorBounds(w.start!, w.end!);
    expect(p.end.getTime()).toBe(w.start!.getTime() - 1);
    expect(p.end.getTime() - p.start.getTime()).toBe(w.end!.getTime() - w.start!.getTime());
    expect(periodBounds('custom', sunday, { start: null, end: null })).toEqual({ start: null, end: null });
  });

  it('calls the ledger in sync below one dollar of difference', () => {
    expect(opsGlDelta(100, 100.99).inSync).toBe(true);
    expect(opsGlDelta(100, 101).inSync).toBe(false);
  });

  it('compares payroll at its gross, the employer NSSA as a line of its own', () => {
    // Ops counts the gross of 3,000; the ledger carries the employer cost 3,031.50.
    const bar = opsGlDelta(-3000, -3031.5, 31.5);
    expect(bar).toMatchObject({ inSync: true, employerNssa: 31.5, opsComparable: -3031.5 });
    expect(opsGlDelta(-3000, -3031.5).inSync).toBe(false);
    expect(opsGlDelta(10, 10, 'x').employerNssa).toBe(0);
  });

  it('words a loss as a loss, signed', async () => {
    const { netResult, signedMoney } = await import('./ledger/statementFigures');
    expect(netResult(-1307.49)).toEqual({ label: 'Net loss', amount: '-$1,307.49' });
    expect(netResult(20)).toEqual({ label: 'Net income', amount: '$20.00' });
    expect(netResult(0).label).toBe('Net income');
    expect(signedMoney(-1307.49)).toBe('-$1,307.49');
  });
});

describe('payments', () => {
  const list = [
    { _id: '1', amount: 1250, method: 'cash', status: 'completed' },
    { _id: '2', amount: 10, method: 'card', status: 'pending', sourceType: 'pos', notes: 'till 1' },
  ];
  it('names the source and leaves empty keys out of a new payment', () => {
    expect(sourceOf(list[1]).label).toBe('POS');
    expect(sourceOf({}).label).toBe('Manual');
    const data = paymentPayload('o', { invoiceId: '', amount: '5', method: 'cash', status: 'completed', reference: '', notes: '' });
    expect(data).toEqual({ orgId: 'o', amount: 5, method: 'cash', status: 'completed' });
  });
  it('reads money going out as going out, and the rows add up to the net paid', () => {
    const rows = [
      { amount: 8.72, status: 'completed', sourceType: 'pos', reference: 'ORD-1', notes: 'POS sale' },
      { amount: -8.72, status: 'completed', sourceType: 'pos', reference: 'ORD-1', notes: 'POS credit note' },
      { amount: -12.62, status: 'completed', sourceType: 'cashier', cashierType: 'refund', notes: 'General Sale · Cash' },
      { amount: 60.75, status: 'completed', sourceType: 'cashier', notes: 'Cashier sale' },
    ].map(paymentRowOf);
    expect(rows.map((r) => [r.outgoing, r.status, r.reference, r.detail ?? ''])).toEqual([
      [false, 'completed', 'ORD-1', ''],
      [true, 'paid out', 'POS credit note', 'for ORD-1'],
      [true, 'paid out', 'Cashier refund', 'General Sale · Cash'],
      [false, 'completed', 'Cashier sale', ''],
    ]);
    expect(rows.reduce((sum, r) => sum + r.amount, 0)).toBeCloseTo(48.13, 10);
  });
});

describe('receivables', () => {
  it('captions the invoices with the collections beside them', () => {
    expect(receivablesCaption({ invoiceCount: 2, collectionCount: 1 })).toBe('2 invoices · 1 collection');
    expect(receivablesCaption({ invoiceCount: 0, collectionCount: 6 })).toBe('0 invoices · 6 collections');
    expect(receivablesCaption({ invoiceCount: 1, collectionCount: 0 })).toBe('1 invoice');
  });
  it('totals the lines of a new invoice and falls due in 30 days', () => {
    const lines = [
      { description: 'a', quantity: 2, unitPrice: 5, total: 0 },
      { description: 'b', quantity: 1, unitPrice: 2.5, total: 0 },
    ];
    const data = invoicePayload('o', { customerName: ' Ann ', customerEmail: '', dueDate: '', lines }, 0);
    expect(data.total).toBe(12.5);
    expect(data.customerName).toBe('Ann');
    expect('customerEmail' in data).toBe(false);
    expect(data.dueDate).toBe(new Date(2_592_000_000).toISOString());
  });
});

describe('expenses', () => {
  const rows = [
    { _id: 'a', category: 'Travel', amount: 5, date: '2026-01-02T00:00:00.000Z', status: 'pending', description: '=SUM(A1)' },
    { _id: 'b', category: 'Utilities', amount: 9, date: '2026-01-05T00:00:00.000Z', status: 'approved' },
  ];
  it('keeps recurring keys only with a frequency', () => {
    const base = { category: 'Travel', description: '', amount: '5', date: '2026-01-02', isRecurring: true, recurringFrequency: '' };
    expect('isRecurring' in expensePayload('o', base)).toBe(false);
    expect(expensePayload('o', { ...base, recurringFrequency: 'monthly' })).toMatchObject({ isRecurring: true, recurringFrequency: 'monthly', status: 'pending', date: '2026-01-02T00:00:00.000Z' });
  });
  it('counts only successful bulk decisions and names each failure', async () => {
    const outcome = await decideAll(['a', 'b', 'c'], 'approved', async (id) => {
      if (id === 'b') return { success: false, error: 'Expense is locked' };
      if (id === 'c') throw 'Command failed';
      return { success: true };
    });
    expect(outcome.done).toBe(1);
    expect(bulkMessage(outcome, 'approved', (id) => `#${id}`)).toBe('1 expenses approved; 2 failed:\n#b: Expense is locked\n#c: Command failed');
  });
  it('quotes exported text, guards formulas and writes the amount at two decimals', () => {
    const csv = expensesCsv(rows.slice(0, 1));
    expect(csv.split('\n')[0]).toBe('"Date","Category","Description","Amount","Status"');
    expect(csv.split('\n')[1]).toContain(`"Travel","'=SUM(A1)",5.00,"pending"`);
  });
});

describe('school fees', () => {
  it.each([
    [new Date(2026, 3, 30, 23), '2026-T1'],
    [new Date(2026, 4, 1), '2026-T2'],
    [new Date(2025, 11, 15), '2025-T3'],
  ])('%s falls in %s', (d, id) => expect(schoolTermFor(d).id).toBe(id));

  it('matches a stored term by its full year and number', () => {
    const term = schoolTermFor(new Date(2026, 1, 10));
    const inTerm = (tx: Record<string, unknown>) => inPeriod(tx, 'term', term.start, term.end);
    expect(inTerm({ schoolTermId: '2026-T1', createdAt: '2020-01-01' })).toBe(true);
    expect(inTerm({ schoolTermId: '2025-T1', createdAt: new Date(2026, 1, 1).toISOString() })).toBe(false);
    expect(inTerm({ schoolTermLabel: 'Term 1 · Jan–Apr 2025', createdAt: new Date(2025, 1, 1).toISOString() })).toBe(false);
    expect(inTerm({ createdAt: new Date(2026, 2, 1).toISOString() })).toBe(true);
  });

  it('reads seconds, moves odd years and subtracts refunds', () => {
    expect(readTime(1_700_000_000)?.getFullYear()).toBe(2023);
    expect(readTime('1970-03-01T12:00:00')?.getFullYear()).toBe(new Date().getFullYear());
    const totals = sumSchoolFees([
      { _id: '1', type: 'sale', amount: 100, paymentTypeId: 'tuition-fees' },
      { _id: '2', type: 'refund', amount: 50, paymentTypeId: 'tuition-fees' },
      { _id: '3', type: 'sale', amount: 20, paymentTypeId: 'transport' },
      { _id: '4', type: 'sale', amount: 7, paymentTypeId: 'general-sale' },
    ]);
    expect(totals).toMatchObject({ total: 70, tuition: 50, transport: 20, transactionCount: 3 });
  });

  it('bills only classes with fees', () => {
    const rows = toBalanceRows([
      { _id: 'a', feeBalance: { hasClassFees: true, feesPerTerm: 1000, paidThisTerm: 250, remainingBalance: 750 } },
      { _id: 'b', feeBalance: { hasClassFees: true, feesPerTerm: 0 } },
    ]);
    expect(summariseBalances(rows)).toMatchObject({ totalBilled: 1000, totalPaid: 250, collectionRate: 25, outstandingCount: 1 });
  });

  it('counts an overpaid fee against what is owed: outstanding is billed less collected', () => {
    const rows = toBalanceRows([
      { _id: 'a', feeBalance: { hasClassFees: true, feesPerTerm: 380, paidThisTerm: 500, remainingBalance: 0, creditBalance: 120 } },
      { _id: 'b', feeBalance: { hasClassFees: true, feesPerTerm: 1000, paidThisTerm: 200, remainingBalance: 800 } },
    ]);
    const b = summariseBalances(rows);
    expect(b).toMatchObject({ totalBilled: 1380, totalPaid: 700, totalCredit: 120, outstandingCount: 1 });
    expect(b.totalDue).toBe(b.totalBilled - b.totalPaid);
  });
});

describe('settings entries', () => {
  it('slugs and ids a new entry', () => {
    expect(slugOf(' Mobile  Money ')).toBe('mobile_money');
    expect(newEntryId('cat', 36, () => 0.5)).toBe('cat_10_iiiii');
  });
});

describe('payroll records', () => {
  it('refuses a gross of 0 or less and sends the shared figures', async () => {
    const { payrollData, employeeName } = await import('./payroll/payrollRules');
    const members = [{ id: 'u1', name: 'Rudo', email: 'r@x.example' }];
    for (const gross of ['0', '-5', '', 'abc']) expect(payrollData({ employeeId: 'u1', payPeriod: '2026-01', gross }, members, true)).toBeNull();
    const data = payrollData({ employeeId: 'u1', payPeriod: '2026-01', gross: '500' }, members, true)!;
    expect(data).toMatchObject({ employeeName: 'Rudo', payrollCountry: 'ZW', currency: 'USD', gross: 500 });
    expect(data.net).toBe(data.netPay);
    expect('employeeName' in payrollData({ employeeId: 'u1', payPeriod: '2026-01', gross: '500' }, members, false)!).toBe(false);
    expect(employeeName({ employeeId: 'gone' }, members)).toBe('Unknown Employee');
  });
});

describe('reports', () => {
  it('keeps the last afternoon of a custom range and totals the register', async () => {
    const { cashierReport, inRange, rangeBounds } = await import('./reports/reportRules');
    const b = rangeBounds('custom', { start: '2026-01-01', end: '2026-01-31' });
    const kept = inRange([{ createdAt: new Date(2026, 0, 31, 15).toISOString() }, { createdAt: new Date(2026, 1, 1, 1).toISOString() }], b, 'custom');
    expect(kept).toHaveLength(1);
    const sale = { type: 'sale', amount: 10, cashierId: 'c1' };
    expect(cashierReport([sale, sale, sale, { type: 'refund', amount: 5 }])).toMatchObject({ net: 25, refunds: 5, cashiers: 2 });
  });

  it('writes the profit margin as a number, a loss with its minus sign and no quote', async () => {
    const { reportCsv, reportFigures } = await import('./reports/reportRules');
    const f = reportFigures({ totalRevenue: 44, totalExpenses: 985.65 }, { paidInvoices: 0, pendingInvoices: 0, overdueInvoices: 0, approvedExpenses: 0 });
    const line = reportCsv('month', f, [], []).split('\n').find((l) => l.includes('Profit Margin'));
    expect(line).toBe(`"Profit Margin (%)",${f.margin.toFixed(2)}`);
    expect(f.margin).toBeLessThan(0);
  });
});

describe('counts in words', () => {
  it.each([
    [1, 'record', undefined, '1 record'],
    [0, 'record', undefined, '0 records'],
    [2, 'paid invoice', undefined, '2 paid invoices'],
    [1, 'student', undefined, '1 student'],
    [3, 'person', 'people', '3 people'],
  ])('%d %s', (n, one, many, text) => {
    expect(countOf(n, one, many)).toBe(text);
  });
});

describe('budget by category', () => {
  it('slices the categories the analytics total, drafts and budgets awaiting approval among them', () => {
    expect(categorySlices({})).toEqual([]);
    expect(categorySlices({ Facilities: { budgeted: 900, spent: 10 }, Payroll: { budgeted: 500 }, IT: { budgeted: 0 } })).toEqual([
      { name: 'Facilities', value: 900 },
      { name: 'Payroll', value: 500 },
    ]);
  });
});

describe('cashier report', () => {
  it.each([
    [{ cashierId: 'user-8430117f', cashierName: ' Tendai Moyo ' }, 'Tendai Moyo'],
    [{ cashierId: 'user-8430117f', cashierName: '' }, '8430117f'],
    [{}, '—'],
  ])('names the cashier of %j as %s', async (tx, shown) => {
    const { cashierOf } = await import('./reports/reportRules');
    expect(cashierOf(tx)).toBe(shown);
  });
});

describe('budget categories', () => {
  it('are the expense categories, and a stored budget of an earlier category still shows it', () => {
    expect(BUDGET_CATEGORIES).toEqual(EXPENSE_CATEGORIES);
    // Salaries are filed under Payroll: a budget can be set against them.
    expect(BUDGET_CATEGORIES).toContain('Payroll');
    expect(categoryChoices([])).toEqual(EXPENSE_CATEGORIES);
    expect(categoryChoices(['Utilities', 'Facilities', 'Facilities', null, ''])).toEqual([...EXPENSE_CATEGORIES, 'Facilities']);
  });
});

describe('finance reports', () => {
  it('names each part of the revenue apart: the cashier register is not counted as POS', () => {
    const counts = { paidInvoices: 1, pendingInvoices: 0, overdueInvoices: 0, approvedExpenses: 0 };
    const f = reportFigures({ totalRevenue: 112.4, posRevenue: 20.27, cashierRevenue: 48.13, totalExpenses: 455 }, counts);
    expect(revenueParts(f, '1 paid invoice')).toBe('1 paid invoice · POS $20.27 · Cashier $48.13');
    expect(revenueParts(reportFigures({ totalRevenue: 44 }, counts), '1 paid invoice')).toBe('1 paid invoice');
  });
});
