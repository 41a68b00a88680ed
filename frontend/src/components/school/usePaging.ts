// One page of a long list, for the tables' pagination.

import { useEffect, useState } from 'react';

export const PAGE_SIZES = [25, 50, 100];

export function usePaging<T>(rows: T[], resetKey: unknown = null) {
  const [page, setPage] = useState(0);
  const [size, setSize] = useState(PAGE_SIZES[0]);
  useEffect(() => setPage(0), [resetKey]);
  const last = Math.max(0, Math.ceil(rows.length / size) - 1);
  const current = Math.min(page, last);
  return {
    rows: rows.slice(current * size, current * size + size),
    props: {
      component: 'div' as const,
      count: rows.length,
      page: current,
      rowsPerPage: size,
      rowsPerPageOptions: PAGE_SIZES,
      onPageChange: (_: unknown, p: number) => setPage(p),
      onRowsPerPageChange: (e: { target: { value: string } }) => {
        setSize(Number(e.target.value));
        setPage(0);
      },
    },
  };
}
