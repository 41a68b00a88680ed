// Paging for long tables: the rows of the current page, and the pager.
import { useEffect, useState } from 'react';
import TablePagination from '@mui/material/TablePagination';

export const PAGE_SIZE = 25;

export function usePage<T>(rows: readonly T[], pageSize = PAGE_SIZE) {
  const [page, setPage] = useState(0);
  const pages = Math.max(1, Math.ceil(rows.length / pageSize));
  useEffect(() => {
    if (page >= pages) setPage(0);
  }, [page, pages]);
  const shown = rows.slice(page * pageSize, page * pageSize + pageSize);
  return { shown, page: page >= pages ? 0 : page, setPage, count: rows.length, pageSize };
}

export function Pager({ paging }: { paging: ReturnType<typeof usePage> }) {
  if (paging.count <= paging.pageSize) return null;
  return (
    <TablePagination
      component="div"
      count={paging.count}
      page={paging.page}
      rowsPerPage={paging.pageSize}
      rowsPerPageOptions={[paging.pageSize]}
      onPageChange={(_, p) => paging.setPage(p)}
    />
  );
}
