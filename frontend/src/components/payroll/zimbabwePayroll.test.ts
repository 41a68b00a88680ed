import cases from '../../../../tests/fixtures/zw_payroll_cases.json';
import { computeZwPayroll } from './zimbabwePayroll';

describe('Zimbabwe payroll figures', () => {
  it.each(cases.cases.map((c) => [c.gross, c] as const))('gross %s', (gross, want) => {
    const got = computeZwPayroll(gross);
    if (want.paye === undefined) {
      expect(got).toBeNull();
      return;
    }
    expect(got).toEqual({
      paye: want.paye,
      aidsLevy: want.aidsLevy,
      nssaEmployee: want.nssa,
      nssaEmployer: want.nssa,
      employerCost: want.employerCost,
      tax: want.tax,
      totalDeductions: want.totalDeductions,
      net: want.net,
    });
  });
});
