// Zimbabwe statutory payroll figures (US dollars), as the back end stores them
// when a payroll record is created. The finance page and the payroll pages
// fill their forms from these; the back end keeps the same table and both are
// tested against tests/fixtures/zw_payroll_cases.json.

export interface PayeBand {
  /** Upper bound of the monthly gross for this band (inclusive); null for the top band. */
  upTo: number | null;
  rate: number;
  /** Subtracted from gross × rate. */
  less: number;
}

/** The tax authority's monthly USD PAYE table, in force from 2023 to 2025. */
export const ZW_PAYE_TABLE = {
  period: '2023-01 to 2025-12',
  bands: [
    { upTo: 100, rate: 0, less: 0 },
    { upTo: 300, rate: 0.2, less: 20 },
    { upTo: 1000, rate: 0.25, less: 35 },
    { upTo: 2000, rate: 0.3, less: 85 },
    { upTo: 3000, rate: 0.35, less: 185 },
    { upTo: null, rate: 0.4, less: 335 },
  ] as readonly PayeBand[],
};

export const ZW_NSSA_RATE = 0.045;
export const ZW_NSSA_CEILING = 700;
export const ZW_AIDS_LEVY_RATE = 0.03;

/** Round to cents, halves away from zero. */
export function roundCents(value: number): number {
  const scaled = value * 100;
  return (Math.sign(scaled) * Math.round(Math.abs(scaled))) / 100;
}

export function zwPaye(gross: number): number {
  if (!(gross > 0)) return 0;
  const band = ZW_PAYE_TABLE.bands.find((b) => b.upTo === null || gross <= b.upTo)!;
  if (band.rate === 0) return 0;
  return roundCents(gross * band.rate - band.less);
}

export interface ZwPayrollFigures {
  paye: number;
  aidsLevy: number;
  nssaEmployee: number;
  nssaEmployer: number;
  employerCost: number;
  /** PAYE plus AIDS levy, the plain sum of the two rounded amounts. */
  tax: number;
  totalDeductions: number;
  net: number;
}

/** The figures of a positive monthly gross; null when the gross is not a positive number. */
export function computeZwPayroll(gross: number): ZwPayrollFigures | null {
  if (typeof gross !== 'number' || !Number.isFinite(gross) || gross <= 0) return null;
  const paye = zwPaye(gross);
  const nssa = roundCents(Math.min(gross, ZW_NSSA_CEILING) * ZW_NSSA_RATE);
  const aidsLevy = roundCents(ZW_AIDS_LEVY_RATE * paye);
  const employerCost = roundCents(gross + nssa);
  const tax = paye + aidsLevy;
  const totalDeductions = roundCents(nssa + tax);
  const net = roundCents(Math.max(gross - totalDeductions, 0));
  return { paye, aidsLevy, nssaEmployee: nssa, nssaEmployer: nssa, employerCost, tax, totalDeductions, net };
}
