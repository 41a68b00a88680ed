// Money and count display of the dashboard and reports pages, and the
// numeric readings of reply figures.

const USD = new Intl.NumberFormat('en-US', {
  style: 'currency',
  currency: 'USD',
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});
const GROUPED = new Intl.NumberFormat('en-US');

/** A text read as the decimal number at its start; any other value converted. */
function amountOf(value: unknown): number {
  const n = typeof value === 'string' ? Number.parseFloat(value) : Number(value);
  return Number.isFinite(n) && !Object.is(n, -0) ? n : 0;
}

/** $1,234.50 and -$150.00. */
export function formatUsd(value: unknown): string {
  const n = amountOf(value);
  return USD.format(n === 0 ? 0 : n);
}

/** The same without the sign. */
export function formatUsdAbs(value: unknown): string {
  return USD.format(Math.abs(amountOf(value)));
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
