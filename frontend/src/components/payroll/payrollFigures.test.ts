import { describe, expect, it } from 'vitest';
import { filterMembers, hrFigures, leaveActions, leaveDays, payrollCsvRows, sameEmployeeAndPeriod } from './payrollFigures';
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
  it('writes CSV rows quoted, with a formula guard', () => {
    const csv = toCsv(['Employee'], payrollCsvRows([{ employeeId: 'nobody', gross: 5 }], []).map((r) => [r[0]]));
    expect(csv).toBe('"Employee"\n"—"');
    expect(csvLine(payrollCsvRows(records, members)[0])).toBe('"Ann","2026-06",1500.00,375.95,31.50,0.00,0.00,1092.55');
  });
});

describe('HR figures', () => {
  const pay = { records: 2, employees: 2, gross: 3000, net: 2000, deductions: 1000, hrNet: 2100, employerCost: 3100, paye: 844.6, nssa: 90 };
  it.each([
    // [members, pay, avg gross]
    [members, pay, 1500],
    [[], pay, 0],
    [members, { ...pay, records: 0, gross: 0 }, 0],
  ])('case %#', (people, figures, avg) => {
    const f = hrFigures(people, figures, 3);
    expect(f).toMatchObject({ headcount: people.length, runs: figures.records, net: figures.hrNet, paye: figures.paye, pendingLeave: 3 });
    expect(f.avgGross).toBe(avg);
  });
  it('counts leave days from the start to the end, at least one', () => {
    const d = (s: string) => new Date(s);
    expect(leaveDays(d('2026-06-01T00:00:00Z'), d('2026-06-01T00:00:00Z'))).toBe(1);
    expect(leaveDays(d('2026-06-01T00:00:00Z'), d('2026-06-03T12:00:00Z'))).toBe(3);
    expect(leaveDays(d('2026-06-05T00:00:00Z'), d('2026-06-01T00:00:00Z'))).toBe(1);
  });
  it('finds employees by the words of the search in any order and spacing', () => {
    expect(filterMembers(members, '  ops   ANN ').map((m) => m.id)).toEqual(['u1']);
    expect(filterMembers(members, 'ann ben')).toEqual([]);
    expect(filterMembers(members, ' ')).toHaveLength(2);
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
