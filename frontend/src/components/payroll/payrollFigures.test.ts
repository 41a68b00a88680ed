import { describe, expect, it } from 'vitest';
import { filterLeave, hrFigures, leaveActions, leaveDays, payPeriods, payrollCsvRows, payrollTotals, periodGroups, sameEmployeeAndPeriod, trendGroups } from './payrollFigures';
import { storedFigures } from './PayrollRecordDialog';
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

describe('the net a save stores', () => {
  const form = { employeeId: 'u1', payPeriod: '2026-12', gross: '1500', tax: '10', insurance: '0', retirement: '0', other: '0' };
  it.each([
    ['a new record: the Zimbabwe net of the gross, typed deductions aside', undefined, 1092.55, true],
    ['an edit keeping the gross: the stored net', { gross: 1500, net: 672.8, zimbabwean: true }, 672.8, true],
    ['an edit with a new gross: the new Zimbabwe net', { gross: 1400, net: 672.8, zimbabwean: true }, 1092.55, true],
    ['a record of another country: the typed deductions', { gross: 1500, net: 900, zimbabwean: false }, 1490, false],
  ])('%s', (_name, edited, net, computed) => {
    const f = storedFigures(form, edited);
    expect(f.net).toBeCloseTo(net, 2);
    expect(f.computed).toBe(computed);
  });
});

describe('leave decisions', () => {
  it.each([
    ['a colleague filed for someone else', { employeeId: 'e', filedBy: 'f', status: 'Pending' }, 'me', true, true],
    ['my own request', { employeeId: 'me', filedBy: 'me', status: 'Pending' }, 'me', false, true],
    ['a request I filed for someone else', { employeeId: 'e', filedBy: 'me', status: 'Pending' }, 'me', false, true],
    ['my request once decided', { employeeId: 'me', filedBy: 'f', status: 'Approved' }, 'me', false, false],
    ['a decided request of someone else', { employeeId: 'e', filedBy: 'me', status: 'Rejected' }, 'me', false, true],
  ])('%s', (_name, request, me, decide, remove) => {
    expect(leaveActions(request, me)).toMatchObject({ decide, remove });
  });

  it.each([
    ['a request the owner filed for someone else', { employeeId: 'e', filedBy: 'me', status: 'Pending' }, true],
    ["the owner's own request", { employeeId: 'me', filedBy: 'me', status: 'Pending' }, false],
  ])('the owner: %s', (_name, request, decide) => {
    expect(leaveActions(request, 'me', true).decide).toBe(decide);
  });

  it('finds a second record for one employee and period', () => {
    expect(sameEmployeeAndPeriod({ employeeId: { $oid: 'u1' }, payPeriod: '2026-12' }, 'u1', '2026-12')).toBe(true);
    expect(sameEmployeeAndPeriod({ employeeId: 'u1', payPeriod: '2026-11' }, 'u1', '2026-12')).toBe(false);
  });
});
