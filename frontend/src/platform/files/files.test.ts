import { csvAmount, csvCell, toCsv } from './csv';
import { readCsvRows } from './csvRead';
import { todayUtc } from './download';

describe('csv files', () => {
  it.each([
    ['plain', 'plain', '"plain"'],
    ['quotes doubled', 'say "hi"', '"say ""hi"""'],
    ['formula guarded', '=SUM(A1)', `"'=SUM(A1)"`],
    ['plus guarded', '+1+2', `"'+1+2"`],
    ['minus formula guarded', '-2+3', `"'-2+3"`],
    ['at guarded', '@cmd', `"'@cmd"`],
    ['leading tab guarded', '\t=1', `"'\t=1"`],
    ['leading carriage return guarded', '\r=1', `"'\r=1"`],
    ['negative number text kept', '-5', '"-5"'],
    ['null empty', null, '""'],
    ['number bare', 12.5, '12.5'],
    ['negative number bare', -12.5, '-12.5'],
    ['not a number empty', Number.NaN, '""'],
    ['amount at two decimals', csvAmount(2.0789999999999997), '2.08'],
    ['negative amount bare', csvAmount(-1234.5), '-1234.50'],
    ['amount of text', csvAmount('7.1'), '7.10'],
    ['amount at the currency decimals', csvAmount(1500.4, 0), '1500'],
    ['amount rounding to zero unsigned', csvAmount(-0.001), '0.00'],
    ['amount of nothing', csvAmount(undefined), '0.00'],
  ])('%s', (_name, value, want) => {
    expect(csvCell(value)).toBe(want);
  });

  it('joins lines by line feeds and reads back through the importer', () => {
    const text = toCsv(['a', 'b'], [['x, y', 'line\nbreak'], [1, undefined], [csvAmount(-3), '=1']]);
    expect(text).toBe('"a","b"\n"x, y","line\nbreak"\n1,""\n-3.00,"\'=1"');
    expect(readCsvRows('\ufeff' + text.replace(/\n(?=["\d-])/g, '\r\n'))).toEqual([
      ['a', 'b'],
      ['x, y', 'line\nbreak'],
      ['1', ''],
      ['-3.00', "'=1"],
    ]);
  });

  it('quotes only the cells that need it when asked', () => {
    expect(toCsv(['Period', 'Amount'], [['Jan 26', csvAmount(1234.5)], ['a,b', csvAmount(-2)], ['=x', 1]], 'needed'))
      .toBe('Period,Amount\nJan 26,1234.50\n"a,b",-2.00\n"\'=x",1');
  });

  it('names the UTC date', () => {
    expect(todayUtc(new Date('2026-03-01T23:30:00-05:00'))).toBe('2026-03-02');
  });
});
