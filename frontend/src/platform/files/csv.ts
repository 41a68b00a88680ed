// CSV files written by the pages. Every field is quoted (RFC 4180: inner
// quotes doubled), and a cell whose text starts with '=', '+', '-' or '@' is
// prefixed with an apostrophe so that a spreadsheet shows it instead of
// running it as a formula. Lines are joined by line feeds.

import { downloadText } from './download';

export type CsvValue = string | number | boolean | null | undefined;

const FORMULA_LEAD = /^[=+\-@]/;

/** One cell: null and undefined are empty; numbers keep their JavaScript text. */
export function csvCell(value: CsvValue): string {
  let text = value === null || value === undefined ? '' : String(value);
  if (FORMULA_LEAD.test(text)) text = `'${text}`;
  return `"${text.replace(/"/g, '""')}"`;
}

export function csvLine(values: readonly CsvValue[]): string {
  return values.map(csvCell).join(',');
}

/** A heading line (quoted like every other line) and one line per row. */
export function toCsv(heading: readonly string[], rows: readonly (readonly CsvValue[])[]): string {
  return [csvLine(heading), ...rows.map(csvLine)].join('\n');
}

export const CSV_TYPE = 'text/csv;charset=utf-8';

export function downloadCsv(text: string, fileName: string, type = CSV_TYPE): void {
  downloadText(text, fileName, type);
}
