import { describe, expect, it } from 'vitest';
import { filterLeave, hrFigures, leaveDays, payPeriods, payrollCsvRows, payrollTotals, periodGroups, trendGroups } from './payrollFigures';
import { csvLine, toCsv } from '@/platform/files';

const members = [
  { id: 'u1', email: 'a@x', name: 'Ann', role: 'admin', department: 'Ops' },
  { id: 'u2', email: 'b@x', name: 'Ben' },
];

describe('payroll page figures', () => {
  const records = [
    { employeeId: 'u1', payPeriod: '2026-06', gross: 1500, net: 1092.55, deductions: { tax: 375.95, insurance: 31.5 } },
    { employeeId: 'u2', payPeriod: '2026-05', gross: 100, net: 95.5 },
    { employeeId: 'u1', gross: 10 },
  ];
  it('sums, groups and orders periods', () => {
    expect(payrollTotals(records)).toMatchObject({ records: 3, employees: 2, gross: 1610, net: 1188.05 });
    expect(payPeriods(records)).toEqual(['2026-06', '2026-05']);
    expect(periodGroups(records).map((g) => g.period)).toEqual(['Unknown', '2026-06', '2026-05']);
    expect(trendGroups(records).map((g) => g.period)).toEqual(['2026-05', '2026-06', 'Unknown']);
  });
  it('writes CSV rows quoted, with a formula guard', () => {
    const csv = toCsv(['Employee'], payrollCsvRows([{ employeeId: 'nobody', gross: 5 }], []).map((r) => [r[0]]));
    expect(csv).toBe('"Employee"\n"—"');
    expect(csvLine(payrollCsvRows(records, members)[0])).toBe('"Ann","2026-06",1500.00,375.95,31.50,0.00,0.00,1092.55');
  });
});

describe('HR figures', () => {
  it.each([
    // [records, members, PAYE + AIDS, avg gross]
    [[{ gross: 100, deductions: { tax: 7 } }], members, 7, 100],
    [[{ gross: 100, zwPaye: 0, deductions: { tax: 7 } }], members, 0, 100],
    // PAYE 820 and its AIDS levy 24.60, as stored by the Zimbabwean rules.
    [[{ gross: 3000, zwPaye: 820, zwAidsLevy: 24.6, deductions: { tax: 844.6 } }], members, 844.6, 3000],
    [[{ gross: 3000, deductions: { paye: 820, aidsLevy: 24.6, tax: 844.6 } }], members, 844.6, 3000],
    [[{ gross: 100 }], [], 0, 0],
    [[], members, 0, 0],
  ])('case %#', (records, people, paye, avg) => {
    const f = hrFigures(people, [], records);
    expect(f.paye).toBe(paye);
    expect(f.avgGross).toBe(avg);
  });
  it('counts leave days from the start to the end, at least one', () => {
    const d = (s: string) => new Date(s);
    expect(leaveDays(d('2026-06-01T00:00:00Z'), d('2026-06-01T00:00:00Z'))).toBe(1);
    expect(leaveDays(d('2026-06-01T00:00:00Z'), d('2026-06-03T12:00:00Z'))).toBe(3);
    expect(leaveDays(d('2026-06-05T00:00:00Z'), d('2026-06-01T00:00:00Z'))).toBe(1);
  });
  it('filters leave by status and the shared search', () => {
    const leave = [
      { employeeId: 'u1', status: 'Pending', leaveType: 'Annual' },
      { employeeId: 'u2', status: 'Approved', leaveType: 'Sick', reason: 'flu' },
    ];
    expect(filterLeave(leave, members, 'all', 'FLU')).toHaveLength(1);
    expect(filterLeave(leave, members, 'Pending', '')).toHaveLength(1);
    expect(filterLeave(leave, members, 'pending', '')).toHaveLength(0);
  });
});
