// CSV files written by the pages, through papaparse's writer. Numbers stay
// numbers: they are written bare, amounts at their currency's decimals
// (csvAmount); dates and times are ISO 8601 (csvDate, csvDateTime). Text cells are quoted (RFC 4180: inner quotes doubled), and
// one whose text starts with '=', '+', '-', '@', a tab or a carriage return
// is prefixed with an apostrophe so that a spreadsheet shows it instead of
// running it as a formula; plain decimal text ("-5", "12.50") is data, not a
// formula, and is left as it is. Lines are joined by line feeds.

import Papa from 'papaparse';
import { isoDate, isoDateTime } from '../formats/dates';
import { plainAmount } from '../formats/money';
import { downloadText } from './download';

/** An amount already written at its currency's decimals (see csvAmount). */
export class CsvAmount {
  constructor(readonly text: string) {}
  toString(): string {
    return this.text;
  }
}

export type CsvValue = string | number | boolean | null | undefined | CsvAmount;

/** How text cells are quoted: always (the default), or only where a cell needs it. */
export type CsvQuoting = 'text' | 'needed';

// Papaparse tests the text of every cell that is not a number or boolean.
const FORMULA_LEAD = /^(?![-+]?\d+(?:\.\d+)?$)[=+\-@\t\r]/;

/** An amount cell at `decimals` places (2 unless the currency says otherwise); a non-number is 0. */
export function csvAmount(value: unknown, decimals = 2): CsvAmount {
  return new CsvAmount(plainAmount(value, decimals));
}

/** A date cell: 2026-12-03 (ISO 8601); empty when the value is no time. */
export const csvDate = (value: unknown): string => isoDate(value);

/** A time cell: 2026-12-03 14:05 (ISO 8601, local time); empty when the value is no time. */
export const csvDateTime = (value: unknown): string => isoDateTime(value);

// Empty cells are written as empty text (quoted like any text when text is
// quoted); a number that is not finite is empty too.
function cellValue(value: CsvValue): CsvValue {
  if (value === null || value === undefined) return '';
  if (typeof value === 'number' && !Number.isFinite(value)) return '';
  return value;
}

function write(rows: readonly (readonly CsvValue[])[], quoting: CsvQuoting): string {
  return Papa.unparse(
    rows.map((r) => r.map(cellValue)),
    {
      newline: '\n',
      escapeFormulae: FORMULA_LEAD,
      quotes: quoting === 'text' ? (value: unknown) => typeof value === 'string' : false,
    },
  );
}

export function csvCell(value: CsvValue, quoting: CsvQuoting = 'text'): string {
  return write([[value]], quoting);
}

export function csvLine(values: readonly CsvValue[], quoting: CsvQuoting = 'text'): string {
  return write([values], quoting);
}

/** A heading line and one line per row. */
export function toCsv(
  heading: readonly string[],
  rows: readonly (readonly CsvValue[])[],
  quoting: CsvQuoting = 'text',
): string {
  return write([heading, ...rows], quoting);
}

export const CSV_TYPE = 'text/csv;charset=utf-8';

export function downloadCsv(text: string, fileName: string, type = CSV_TYPE): void {
  downloadText(text, fileName, type);
}
