// Date readings and texts shared by the pages.

/** A time from a record field: null when absent or unreadable. */
export function timeOf(value: unknown): Date | null {
  if (value === null || value === undefined || value === '') return null;
  const d = value instanceof Date ? value : new Date(value as string | number);
  return Number.isNaN(d.getTime()) ? null : d;
}

type Fields = 'date' | 'time' | 'any';
const DATE_FIELDS = ['weekday', 'year', 'month', 'day'] as const;
const TIME_FIELDS = ['dayPeriod', 'hour', 'minute', 'second', 'fractionalSecondDigits'] as const;
const formatters = new Map<string, Intl.DateTimeFormat>();

/**
 * What `toLocaleString`, `toLocaleDateString` (`fields` "date") or
 * `toLocaleTimeString` ("time") give for the same locale and options, with
 * each formatter made once: the engine builds a new one on every such call,
 * which over a list of a few hundred rows is a long task of its own.
 */
export function localeText(d: Date, locale?: string, options: Intl.DateTimeFormatOptions = {}, fields: Fields = 'any'): string {
  const key = `${fields}|${locale ?? ''}|${JSON.stringify(options)}`;
  let f = formatters.get(key);
  if (!f) {
    const has = (names: readonly string[]) => names.some((n) => (options as Record<string, unknown>)[n] !== undefined);
    const styled = options.dateStyle !== undefined || options.timeStyle !== undefined;
    const needDate = fields !== 'time' && !styled && !has(DATE_FIELDS) && (fields === 'date' || !has(TIME_FIELDS));
    const needTime = fields !== 'date' && !styled && !has(TIME_FIELDS) && (fields === 'time' || !has(DATE_FIELDS));
    f = new Intl.DateTimeFormat(locale, {
      ...(needDate ? { year: 'numeric', month: 'numeric', day: 'numeric' } : {}),
      ...(needTime ? { hour: 'numeric', minute: 'numeric', second: 'numeric' } : {}),
      ...options,
    });
    formatters.set(key, f);
  }
  return f.format(d);
}

export const startOfDay = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate(), 0, 0, 0, 0);
export const endOfDay = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate(), 23, 59, 59, 999);
export const monthStart = (d = new Date()) => new Date(d.getFullYear(), d.getMonth(), 1);
export const monthEnd = (d = new Date()) => new Date(d.getFullYear(), d.getMonth() + 1, 0, 23, 59, 59, 999);

/** The UTC midnight of a YYYY-MM-DD text, or null for an empty or bad one. */
export function utcMidnight(text: string): Date | null {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(text)) return null;
  const d = new Date(`${text}T00:00:00.000Z`);
  return Number.isNaN(d.getTime()) ? null : d;
}

/** YYYY-MM-DD in local time. */
export function localDateText(d: Date): string {
  const p = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

/**
 * A date as ISO 8601, 2026-12-03: the local day of a time, a YYYY-MM-DD text
 * as it stands (a day, not a moment, never moved by the zone); `none` when the
 * value is no time. The form every export writes, which any spreadsheet reads
 * as a date whatever its locale.
 */
export function isoDate(value: unknown, none = ''): string {
  if (typeof value === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(value)) return value;
  const d = timeOf(value);
  return d ? localDateText(d) : none;
}

/** A time as ISO 8601 to the minute in local time, 2026-12-03 14:05; `none` when the value is no time. */
export function isoDateTime(value: unknown, none = ''): string {
  if (typeof value === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(value)) return value;
  const d = timeOf(value);
  if (!d) return none;
  const p = (n: number) => String(n).padStart(2, '0');
  return `${localDateText(d)} ${p(d.getHours())}:${p(d.getMinutes())}`;
}

/** "YYYY-MM" of a local time. */
export const monthKey = (d: Date) => localDateText(d).slice(0, 7);

/** "Jan 5, 2026", or `none` when the value is no time. */
export function shortDate(value: unknown, none = '—'): string {
  const d = timeOf(value);
  return d ? localeText(d, 'en-US', { month: 'short', day: 'numeric', year: 'numeric' }, 'date') : none;
}

/** "09:30 AM", or the empty text. */
export function shortTime(value: unknown): string {
  const d = timeOf(value);
  return d ? localeText(d, 'en-US', { hour: '2-digit', minute: '2-digit' }, 'time') : '';
}

/** "Jan 5, 2026, 09:30 AM", or `none`. */
export function dateTimeText(value: unknown, none = '—'): string {
  const d = timeOf(value);
  return d ? localeText(d, 'en-US', { month: 'short', day: 'numeric', year: 'numeric', hour: '2-digit', minute: '2-digit' }) : none;
}

/** The date in the user's own locale, or `none`. */
export function localeDate(value: unknown, none = '—'): string {
  const d = timeOf(value);
  return d ? localeText(d, undefined, {}, 'date') : none;
}
