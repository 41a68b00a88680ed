// Counts with their noun: "1 record", "2 records", "3 entries".

/**
 * The count, grouped by thousands, with the noun in the form it takes:
 * `countOf(1, 'record')` is "1 record", `countOf(2, 'entry', 'entries')` is "2 entries".
 * Without a plural the noun takes an "s".
 */
export function countOf(n: number, singular: string, plural = `${singular}s`): string {
  const count = Number.isFinite(n) ? n : 0;
  return `${count.toLocaleString('en-US')} ${count === 1 ? singular : plural}`;
}

/** The noun alone in the form a count takes. */
export const nounOf = (n: number, singular: string, plural = `${singular}s`): string => (n === 1 ? singular : plural);
