// The pages' tables: the heading row, the row shown when a table has nothing
// to list, and the frame every table stands in. On a wide screen the frame
// scrolls a wide table sideways; on a narrow one it shows each row as a card,
// every value under its column's heading, so nothing has to scroll or be cut.
import { useLayoutEffect, useRef, type ReactNode } from 'react';
import Card from '@mui/material/Card';
import TableCell from '@mui/material/TableCell';
import TableContainer from '@mui/material/TableContainer';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import Typography from '@mui/material/Typography';
import useMediaQuery from '@mui/material/useMediaQuery';
import { useTheme, type Theme } from '@mui/material/styles';
import type { SystemStyleObject } from '@mui/system';

/** A table's heading row: the column names, those in `right` aligned right, each on one line unless `nowrap` is false. */
export function HeadRow({ cells, right = [], nowrap = true }: { cells: string[]; right?: string[]; nowrap?: boolean }) {
  return (
    <TableHead>
      <TableRow>
        {cells.map((c) => (
          <TableCell key={c} align={right.includes(c) ? 'right' : 'left'} sx={nowrap ? { whiteSpace: 'nowrap' } : undefined}>
            {c}
          </TableCell>
        ))}
      </TableRow>
    </TableHead>
  );
}

/** What a list with nothing to show says: with a search typed, that nothing matches it, never that there is nothing. */
export function emptyListText(none: ReactNode, search?: string, matching?: string): ReactNode {
  const typed = search?.trim() ?? '';
  return typed && matching ? `No ${matching} match “${typed}”.` : none;
}

/**
 * The one row of a table with nothing to list: a line, or a bold line with a
 * hint under it. With `matching` (the rows' name, "students") and a search
 * typed, it says that no rows match the search instead.
 */
export function EmptyRow({ span, children, hint, search, matching }: { span: number; children: ReactNode; hint?: ReactNode; search?: string; matching?: string }) {
  if (search?.trim() && matching) {
    children = emptyListText(children, search, matching);
    hint = undefined;
  }
  return (
    <TableRow data-testid="empty-row">
      <TableCell colSpan={span} align="center" sx={{ py: 4, color: 'text.secondary' }}>
        {hint === undefined ? (
          children
        ) : (
          <>
            <Typography fontWeight={600}>{children}</Typography>
            <Typography variant="body2" color="text.secondary">
              {hint}
            </Typography>
          </>
        )}
      </TableCell>
    </TableRow>
  );
}

const CONTROL = 'button, a, input, [role="button"]';

/** The heading texts of a table by column, a heading that spans columns standing over the first of them. */
function headingsOf(table: HTMLTableElement): string[] | null {
  const head = table.tHead?.rows[0];
  if (!head) return null;
  const labels: string[] = [];
  for (const th of Array.from(head.cells)) {
    labels.push((th.textContent ?? '').trim());
    for (let i = 1; i < th.colSpan; i += 1) labels.push('');
    // A heading that holds a control (sorting, select-all) stays in reach when the heading row is folded away.
    th.toggleAttribute('data-control', th.querySelector(CONTROL) !== null);
  }
  return labels;
}

/** Whether a cell holds controls and no text of its own outside them. */
function onlyControls(cell: HTMLTableCellElement): boolean {
  if (!cell.querySelector(CONTROL)) return false;
  const texts = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
  for (let node = texts.nextNode(); node; node = texts.nextNode()) {
    if ((node.textContent ?? '').trim() && !node.parentElement?.closest(CONTROL)) return false;
  }
  return true;
}

// A date, alone or with its time: "Dec 16, 2026", "16 Dec 2026", "12/16/2026, 4:18 PM", "2026-12-16".
const DATE = /^(\d{1,2}[/.-]\d{1,2}[/.-]\d{2,4}|[A-Z][a-z]{2,8} \d{1,2}, \d{4}|\d{1,2} [A-Z][a-z]{2,8} \d{4}|\d{4}-\d{2}-\d{2})\b/;

/** Whether a cell's text is a date (with its time at most), which stays on one line. */
const isDate = (text: string): boolean => {
  const t = text.trim();
  return t.length <= 24 && DATE.test(t);
};

/** Writes each body and footer cell's column heading into its `data-label`, where the narrow form shows it, and marks the cells of dates. */
export function labelTableCells(root: HTMLElement): void {
  for (const table of Array.from(root.querySelectorAll('table'))) {
    const labels = headingsOf(table);
    table.toggleAttribute('data-stack', labels !== null);
    if (!labels) continue;
    const rows = [...Array.from(table.tBodies).flatMap((b) => Array.from(b.rows)), ...Array.from(table.tFoot?.rows ?? [])];
    for (const row of rows) {
      let column = 0;
      for (const cell of Array.from(row.cells)) {
        // A cell across the whole row (an empty-table note, a group heading) is not one column's value.
        const label = cell.colSpan > 1 && row.cells.length === 1 ? '' : (labels[column] ?? '');
        if (cell.getAttribute('data-label') !== label) cell.setAttribute('data-label', label);
        // A cell of buttons alone (edit, delete) keeps them side by side.
        cell.toggleAttribute('data-controls', onlyControls(cell));
        cell.toggleAttribute('data-date', isDate(cell.textContent ?? ''));
        column += cell.colSpan;
      }
    }
  }
}

const CELL = '& table[data-stack] > :not(thead) > tr > *';

const stacked: SystemStyleObject<Theme> = {
  // A table given a width of its own for the wide form is as wide as its card here.
  '& table[data-stack]': { display: 'block', minWidth: '0 !important', width: '100%' },
  '& table[data-stack] > thead': { display: 'block' },
  '& table[data-stack] > thead > tr': { display: 'flex', flexWrap: 'wrap', columnGap: 1 },
  '& table[data-stack] > thead th': { display: 'none' },
  '& table[data-stack] > thead th[data-control]': { display: 'block', border: 0, px: 1, py: 0.5, position: 'static' },
  '& table[data-stack] > :not(thead)': { display: 'block' },
  '& table[data-stack] > :not(thead) > tr': {
    display: 'block',
    border: 1,
    borderColor: 'divider',
    borderRadius: 2,
    py: 0.5,
    mb: 1,
  },
  [CELL]: {
    display: 'grid',
    gridTemplateColumns: 'minmax(0, 2fr) minmax(0, 3fr)',
    columnGap: 1.5,
    alignItems: 'baseline',
    justifyItems: 'start',
    border: 0,
    px: 1.5,
    py: 0.5,
    textAlign: 'left !important',
    overflowWrap: 'anywhere',
    // Every cell is the card's width, whatever width the wide form gave its column.
    width: 'auto',
    minWidth: 0,
    maxWidth: 'none',
  },
  // The heading stands in the first column beside every part of the value.
  [`${CELL}::before`]: {
    content: 'attr(data-label)',
    gridRow: 'span 12',
    color: 'text.secondary',
    fontWeight: 600,
    fontSize: '0.75rem',
    overflowWrap: 'normal',
    wordBreak: 'normal',
  },
  // A chip's text wraps rather than ending in an ellipsis.
  [`${CELL} .MuiChip-root`]: { maxWidth: '100%', height: 'auto', minHeight: 24 },
  [`${CELL} .MuiChip-label`]: { whiteSpace: 'normal', overflowWrap: 'anywhere' },
  [`${CELL}[data-controls]`]: { display: 'flex', flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', columnGap: 0.5 },
  [`${CELL}[data-controls]::before`]: { flex: '0 0 calc(40% - 6px)', mr: 1 },
  [`${CELL}[data-label=""]`]: { display: 'block' },
  [`${CELL}[data-label=""]::before`]: { display: 'none' },
  [`${CELL}[colspan]:only-child`]: { textAlign: 'center !important' },
};

export interface TableFrameProps {
  children: ReactNode;
  testId?: string;
  /** An outlined card around the table. */
  outlined?: boolean;
  /** A long table scrolls inside this height (with a sticky heading row on a wide screen). */
  maxHeight?: number | string;
}

/** A table's frame: sideways scrolling on a wide screen, a card per row on a narrow one. */
export function TableFrame({ children, testId, outlined = false, maxHeight }: TableFrameProps) {
  const narrow = useMediaQuery(useTheme().breakpoints.down('sm'), { noSsr: true });
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const root = ref.current;
    if (!root) return;
    labelTableCells(root);
    // Rows come and go with paging, filters and reloads: each new row is labelled as it arrives.
    const watcher = new MutationObserver(() => labelTableCells(root));
    watcher.observe(root, { childList: true, subtree: true });
    return () => watcher.disconnect();
  }, [narrow]);
  return (
    <TableContainer
      ref={ref}
      {...(outlined ? { component: Card, variant: 'outlined' as const } : {})}
      sx={[{ overflowX: 'auto', maxHeight, '& td[data-date]': { whiteSpace: 'nowrap' } }, narrow ? stacked : {}, outlined && narrow ? { p: 1 } : {}]}
      data-testid={testId}
      data-narrow={narrow ? 'true' : undefined}
    >
      {children}
    </TableContainer>
  );
}
