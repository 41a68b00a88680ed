import { csvCell, toCsv } from './csv';
import { readCsvRows } from './csvRead';
import { todayUtc } from './download';

describe('csv files', () => {
  it.each([
    ['plain', 'plain', '"plain"'],
    ['quotes doubled', 'say "hi"', '"say ""hi"""'],
    ['formula guarded', '=SUM(A1)', `"'=SUM(A1)"`],
    ['plus guarded', '+1', `"'+1"`],
    ['minus guarded', '-5', `"'-5"`],
    ['at guarded', '@cmd', `"'@cmd"`],
    ['null empty', null, '""'],
    ['number', 12.5, '"12.5"'],
  ])('%s', (_name, value, want) => {
    expect(csvCell(value)).toBe(want);
  });

  it('joins lines by line feeds and reads back through the importer', () => {
    const text = toCsv(['a', 'b'], [['x, y', 'line\nbreak'], [1, undefined]]);
    expect(text).toBe('"a","b"\n"x, y","line\nbreak"\n"1",""');
    expect(readCsvRows('\ufeff' + text.replace(/\n(?=")/g, '\r\n'))).toEqual([
      ['a', 'b'],
      ['x, y', 'line\nbreak'],
      ['1', ''],
    ]);
  });

  it('names the UTC date', () => {
    expect(todayUtc(new Date('2026-03-01T23:30:00-05:00'))).toBe('2026-03-02');
  });
});
