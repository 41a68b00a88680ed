// Small pieces of the pages' tables: the heading row and the row shown when
// a table has nothing to list.
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';

export function HeadRow({ cells, right = [] }: { cells: string[]; right?: string[] }) {
  return (
    <TableHead>
      <TableRow>
        {cells.map((c) => (
          <TableCell key={c} align={right.includes(c) ? 'right' : 'left'}>
            {c}
          </TableCell>
        ))}
      </TableRow>
    </TableHead>
  );
}

export function EmptyRow({ span, children }: { span: number; children: string }) {
  return (
    <TableRow>
      <TableCell colSpan={span} align="center" sx={{ py: 4, color: 'text.secondary' }}>
        {children}
      </TableCell>
    </TableRow>
  );
}
