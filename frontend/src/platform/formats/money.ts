// Money texts: every amount the pages show is written here, in dollars unless
// a currency code is given. No page rounds money on its own (a float's
// toFixed rounds 1.085 down): it shows formatMoney, or plainAmount's digits.

/** A number from any value: a text by its leading decimal, else Number(); non-finite and -0 are 0. */
export function toAmount(value: unknown): number {
  const n = typeof value === 'string' ? Number.parseFloat(value) : Number(value);
  if (!Number.isFinite(n) || Object.is(n, -0)) return 0;
  return n;
}

const usd = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', minimumFractionDigits: 2, maximumFractionDigits: 2 });
const usdWhole = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', maximumFractionDigits: 0 });
const usdCompact = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', notation: 'compact', minimumFractionDigits: 0, maximumFractionDigits: 1 });
const grouping = new Intl.NumberFormat('en-US');
const plain = new Map<number, Intl.NumberFormat>();

/**
 * An amount as plain digits at `decimals` places (1234.50, -3.10), rounded as
 * every money text here is: halves away from zero on the amount's shortest
 * decimal form, so 1.085 reads 1.09 (a float's toFixed gives 1.08, since the
 * double under 1.085 lies just below it). For fields and files that take
 * digits without a currency sign.
 */
export function plainAmount(value: unknown, decimals = 2): string {
  let f = plain.get(decimals);
  if (!f) {
    f = new Intl.NumberFormat('en-US', { useGrouping: false, minimumFractionDigits: decimals, maximumFractionDigits: decimals });
    plain.set(decimals, f);
  }
  const text = f.format(toAmount(value));
  return /^-0(?:\.0*)?$/.test(text) ? text.slice(1) : text;
}

/** An amount rounded to cents as its text shows it: the figure to add or subtract with. */
export const roundMoney = (value: unknown): number => Number(plainAmount(value));

/** $1,234.50 and -$150.00; an amount that rounds to nothing is $0.00. */
export function formatMoney(value: unknown): string {
  const text = usd.format(toAmount(value));
  return text === '-$0.00' ? '$0.00' : text;
}

/** The amount without its sign: $150.00. */
export const formatMoneyAbs = (value: unknown): string => formatMoney(Math.abs(toAmount(value)));

/** Whole dollars: $12,345. */
export function formatWholeMoney(value: unknown): string {
  const text = usdWhole.format(toAmount(value));
  return text === '-$0' ? '$0' : text;
}

/** A short amount for a chart's axis: $950, $1.5K, $2M. */
export const formatMoneyTick = (value: unknown): string => usdCompact.format(toAmount(value));

/** A count or quantity with its thousands grouped: 1,234. */
export const formatGrouped = (value: unknown): string => grouping.format(toAmount(value));

/** An amount in a currency by its code ($1,234.50, ¥1,235); an unknown code falls back to the symbol. */
export function formatCurrencyAmount(value: number, code: string, symbol?: string): string {
  try {
    return value.toLocaleString('en-US', {
      style: 'currency',
      currency: code.length === 3 ? code : 'USD',
      maximumFractionDigits: code === 'JPY' ? 0 : 2,
      minimumFractionDigits: code === 'JPY' ? 0 : undefined,
    });
  } catch {
    return `${symbol ?? ''}${value.toLocaleString(undefined, { maximumFractionDigits: 2 })}`;
  }
}
