// Long names (an e-mail address, a user name, a web address) break where a
// reader expects them to: after an at sign, a slash, a hyphen or an
// underscore, and before a dot, never inside a word. A piece still wider than
// its line is broken only then (`breakWhereNeeded`), so nothing is cut.
import { Fragment, type ReactNode } from 'react';

/** The text with a line-break opportunity after "@", "/", "-", "_" and before ".". */
export function softBreaks(text: string): ReactNode {
  const parts = text.split(/(?<=[@/_-])|(?=\.)/);
  if (parts.length < 2) return text;
  return parts.map((part, i) => (
    <Fragment key={i}>
      {i > 0 && <wbr />}
      {part}
    </Fragment>
  ));
}

/** Breaks a word only when it cannot fit on a line of its own. */
export const breakWhereNeeded = { overflowWrap: 'break-word', minWidth: 0 } as const;
