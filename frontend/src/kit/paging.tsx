// Paging for long tables: the rows of the current page and the pager under
// the table (shown once there is more than one page).
import { useEffect, useMemo, useState } from 'react';
import TablePagination from '@mui/material/TablePagination';

export const PAGE_SIZES = [10, 25, 50, 100];

export interface PagingOptions {
  perPage?: number;
  sizes?: number[];
  /** A change (a new filter) goes back to the first page. */
  resetKey?: unknown;
  testId?: string;
}

export function usePaging<T>(rows: readonly T[], { perPage = 25, sizes = PAGE_SIZES, resetKey = null, testId }: PagingOptions = {}) {
  const [page, setPage] = useState(0);
  const [size, setSize] = useState(perPage);
  useEffect(() => setPage(0), [resetKey]);
  const last = Math.max(0, Math.ceil(rows.length / size) - 1);
  const current = Math.min(page, last);
  const shown = useMemo(() => rows.slice(current * size, current * size + size), [rows, current, size]);
  const pager =
    rows.length > size || size !== perPage ? (
      <Pager count={rows.length} page={current} size={size} sizes={sizes} testId={testId} onPage={setPage} onSize={(n) => { setSize(n); setPage(0); }} />
    ) : null;
  return { shown, pager, page: current, count: rows.length };
}

/**
 * The pager under a table: page buttons and the rows-per-page choice. On a
 * narrow screen its parts wrap onto a second line, flush right, so that the
 * range and the next and previous buttons stay in view beside the choice.
 */
export function Pager({ count, page, size, sizes, testId, onPage, onSize }: { count: number; page: number; size: number; sizes: number[]; testId?: string; onPage: (page: number) => void; onSize: (size: number) => void }) {
  return (
    <TablePagination
      component="div"
      count={count}
      page={page}
      rowsPerPage={size}
      rowsPerPageOptions={sizes}
      onPageChange={(_, p) => onPage(p)}
      onRowsPerPageChange={(e) => onSize(Number(e.target.value))}
      data-testid={testId}
      sx={{
        overflow: 'visible',
        '& .MuiTablePagination-toolbar': { flexWrap: 'wrap', justifyContent: 'flex-end', columnGap: 1, px: { xs: 0.5, sm: 2 } },
        '& .MuiTablePagination-spacer': { display: 'none' },
        '& .MuiTablePagination-input': { mr: { xs: 1, sm: 3 }, ml: 1 },
        '& .MuiTablePagination-actions': { ml: { xs: 0, sm: 2 } },
      }}
    />
  );
}
