import { describe, expect, it, vi } from 'vitest';
import { countOf, formatCurrencyAmount, formatMoney, plainAmount, roundMoney, formatMoneyAbs, formatMoneyTick, formatWholeMoney, nounOf, localeText, shortDate, toAmount } from '.';

describe('money texts', () => {
  it.each([
    [1234.5, '$1,234.50'],
    ['150.129xyz', '$150.13'],
    [-150, '-$150.00'],
    [-0.001, '$0.00'],
    ['abc', '$0.00'],
    [null, '$0.00'],
    [Number.NaN, '$0.00'],
    // Halves away from zero on the amount as it reads: the double of 1.085 lies below it.
    [7 * 0.155, '$1.09'],
    [2.675, '$2.68'],
    [-1.005, '-$1.01'],
  ])('formatMoney(%s) is %s', (value, text) => expect(formatMoney(value)).toBe(text));

  it.each([
    [1.085, 2, '1.09'],
    [1234.5, 2, '1234.50'],
    [-0.001, 2, '0.00'],
    [1500.4, 0, '1500'],
    ['7.1', 2, '7.10'],
  ])('plainAmount(%s, %s) is %s', (value, places, text) => expect(plainAmount(value, places)).toBe(text));

  it('rounds a difference to cents as its text shows it', () => expect(roundMoney(10 - 8.09)).toBe(1.91));

  it('writes whole, unsigned and axis amounts with the currency sign', () => {
    expect(formatWholeMoney(12345.4)).toBe('$12,345');
    expect(formatWholeMoney(-0.2)).toBe('$0');
    expect(formatMoneyAbs(-20)).toBe('$20.00');
    expect([0, 950, 1500, 2_000_000].map(formatMoneyTick)).toEqual(['$0', '$950', '$1.5K', '$2M']);
    expect(toAmount(' 12.5 kg')).toBe(12.5);
  });

  it('writes an amount in a currency by its code', () => {
    expect(formatCurrencyAmount(1234.5, 'EUR')).toBe('€1,234.50');
    expect(formatCurrencyAmount(1234.5, 'JPY')).toBe('¥1,235');
    expect(formatCurrencyAmount(5, 'XX', 'Z ')).toBe('$5.00');
  });
});

describe('counts', () => {
  it.each([
    [0, 'record', undefined, '0 records'],
    [1, 'record', undefined, '1 record'],
    [2, 'record', undefined, '2 records'],
    [1, 'entry', 'entries', '1 entry'],
    [3, 'entry', 'entries', '3 entries'],
    [12000, 'person', 'people', '12,000 people'],
  ])('countOf(%s, %s)', (n, singular, plural, text) => expect(countOf(n, singular, plural)).toBe(text));

  it('gives the noun alone', () => expect([nounOf(1, 'day'), nounOf(5, 'day')]).toEqual(['day', 'days']));
});

describe('dates', () => {
  it('writes a short date, or the fallback for no time', () => {
    expect(shortDate('2026-01-05T12:00:00')).toBe('Jan 5, 2026');
    expect(shortDate('not a date')).toBe('—');
    expect(shortDate(undefined, '')).toBe('');
  });
});

describe('localeText', () => {
  const d = new Date(2026, 4, 3, 9, 15, 7);
  it.each([
    ['date', 'en-US', { month: 'short', day: 'numeric', year: 'numeric' }, d.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' })],
    ['date', undefined, {}, d.toLocaleDateString()],
    ['time', undefined, {}, d.toLocaleTimeString()],
    ['time', undefined, { hour: '2-digit', minute: '2-digit' }, d.toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit' })],
    ['any', undefined, {}, d.toLocaleString()],
    ['any', 'en-US', { month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' }, d.toLocaleString('en-US', { month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' })],
    ['any', 'en-US', { dateStyle: 'medium', timeStyle: 'short' }, d.toLocaleString('en-US', { dateStyle: 'medium', timeStyle: 'short' })],
  ] as const)('writes a %s as the engine does (%s %j)', (fields, locale, options, expected) => {
    expect(localeText(d, locale, options, fields)).toBe(expected);
  });

  it('makes one formatter for each form however many rows it writes', () => {
    const made = vi.spyOn(Intl, 'DateTimeFormat');
    for (let i = 0; i < 500; i++) localeText(new Date(2026, 0, 1 + (i % 28)), 'en-GB', { weekday: 'long', day: 'numeric' }, 'date');
    expect(made).toHaveBeenCalledTimes(1);
    made.mockRestore();
  });
});
