// Small pieces of the pages' tables: the heading row, the row shown when a
// table has nothing to list, and the frame that scrolls a wide table inside
// its card.
import type { ReactNode } from 'react';
import TableCell from '@mui/material/TableCell';
import TableContainer from '@mui/material/TableContainer';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import Typography from '@mui/material/Typography';

export function HeadRow({ cells, right = [] }: { cells: string[]; right?: string[] }) {
  return (
    <TableHead>
      <TableRow>
        {cells.map((c) => (
          <TableCell key={c} align={right.includes(c) ? 'right' : 'left'} sx={{ whiteSpace: 'nowrap' }}>
            {c}
          </TableCell>
        ))}
      </TableRow>
    </TableHead>
  );
}

/** The one row of a table with nothing to list: a line, or a bold line with a hint under it. */
export function EmptyRow({ span, children, hint }: { span: number; children: ReactNode; hint?: ReactNode }) {
  return (
    <TableRow>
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

/** A table's frame: a wide table scrolls sideways inside it, dates stay on one line. */
export function TableFrame({ children, testId }: { children: ReactNode; testId?: string }) {
  return (
    <TableContainer sx={{ overflowX: 'auto', '& td, & th': { verticalAlign: 'top' } }} data-testid={testId}>
      {children}
    </TableContainer>
  );
}
