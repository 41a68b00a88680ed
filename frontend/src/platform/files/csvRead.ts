// Reading CSV files the user picks (imports): papaparse does the splitting,
// so quoted cells, doubled quotes, CRLF or LF and a byte-order mark all read.

import Papa from 'papaparse';

/** Every line of the text as an array of cells (untrimmed), blank lines dropped. */
export function readCsvRows(text: string): string[][] {
  const clean = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  const result = Papa.parse<string[]>(clean, { skipEmptyLines: 'greedy' });
  return result.data;
}
