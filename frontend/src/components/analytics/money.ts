// Money and count display of the dashboard and reports pages, and the
// numeric readings of reply figures.

const GROUPED = new Intl.NumberFormat('en-US');

/** A text read as the decimal number at its start; any other value converted. */
function amountOf(value: unknown): number {
  const n = typeof value === 'string' ? Number.parseFloat(value) : Number(value);
  return Number.isFinite(n) && !Object.is(n, -0) ? n : 0;
}

/** 1,234. */
export function grouped(value: unknown): string {
  return GROUPED.format(toNumber(value));
}

/** A numeric conversion that turns anything unreadable into 0. */
export function toNumber(value: unknown): number {
  const n = typeof value === 'string' && value.trim() === '' ? Number.NaN : Number(value);
  return Number.isFinite(n) ? n : 0;
}

/** A figure sent as text read as a decimal (else 0). */
export function decimalOf(value: unknown): number {
  return amountOf(value);
}

/** A figure sent as text read as a whole number (else 0). */
export function wholeOf(value: unknown): number {
  const n = typeof value === 'string' ? Number.parseInt(value, 10) : Math.trunc(Number(value));
  return Number.isFinite(n) ? n : 0;
}
