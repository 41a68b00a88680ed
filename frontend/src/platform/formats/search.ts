// The search rule of every list, the back end's own for the lists it pages:
// the typed text is cut into its words at any run of white space, and a row
// is kept when each word, lower-cased, is in one of its lower-cased texts, in
// any order ("Moyo Tariro" and "Tariro  Moyo" both find Tariro Moyo). A text
// of blanks keeps every row.

/** The typed text's words, lower-cased. */
export const searchWords = (typed: string): string[] => typed.toLowerCase().split(/\s+/u).filter((w) => w !== '');

/** Whether every word of the search is in one of the texts. */
export function searchFinds(typed: string | readonly string[], texts: readonly string[]): boolean {
  const words = typeof typed === 'string' ? searchWords(typed) : typed;
  if (words.length === 0) return true;
  const lowered = texts.map((t) => t.toLowerCase());
  return words.every((w) => lowered.some((t) => t.includes(w)));
}
