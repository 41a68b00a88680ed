// A table paged by the back end: the page asks for one page of rows (and the
// figures over every record) at a time, so what it parses and draws does not
// grow with the records on file. The reply's data is `{ total, page,
// pageSize, rows, ...figures }`; the pager under the table is the one
// `usePaging` shows.
import { startTransition, useCallback, useEffect, useRef, useState } from 'react';
import type { ApiResponse } from '@/platform/bridge/envelope';
import { anyErrorText } from '@/platform/formats/messages';
import { PAGE_SIZES, Pager } from './paging';

/** What a paged command answers. */
export interface PagedReply<Row> {
  total: number;
  page: number;
  pageSize: number;
  rows: Row[];
}

export interface ServerPagingOptions {
  perPage?: number;
  sizes?: number[];
  /** What the query depends on besides the page (filters, the company): a change goes back to the first page. */
  resetKey?: unknown;
  testId?: string;
}

export interface ServerPage<R> {
  /** The last reply that succeeded, null until one has. */
  data: R | null;
  /** True until the first reply has come (or failed). */
  loading: boolean;
  /** True while a later reply is awaited; the earlier one stays on screen. */
  refreshing: boolean;
  /** The last failure; the earlier data is kept with it. */
  error: string | null;
  reload: () => Promise<void>;
  pager: React.ReactNode;
  page: number;
}

/**
 * `load(page, pageSize)` asks the back end for one page. A reply that a newer
 * one overtook is dropped; the page drawn from a reply renders as a
 * transition, in slices that leave the window free to paint.
 */
export function useServerPaging<R extends PagedReply<unknown>>(
  load: (page: number, pageSize: number) => Promise<ApiResponse<R>>,
  { perPage = 25, sizes = PAGE_SIZES, resetKey = null, testId }: ServerPagingOptions = {},
): ServerPage<R> {
  const [page, setPage] = useState(0);
  const [size, setSize] = useState(perPage);
  const [data, setData] = useState<R | null>(null);
  const [loading, setLoading] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const loadRef = useRef(load);
  loadRef.current = load;
  const seq = useRef(0);
  const at = useRef({ page, size });
  at.current = { page, size };
  const lastKey = useRef(resetKey);

  const fetchPage = useCallback(async (p: number, s: number) => {
    const mine = ++seq.current;
    setRefreshing(true);
    let settle: () => void;
    try {
      const reply = await loadRef.current(p, s);
      if (mine !== seq.current) return;
      settle = reply?.success && reply.data
        ? () => {
            setData(reply.data as R);
            setError(null);
          }
        : () => setError(reply?.error ?? 'The reply was not understood');
    } catch (err) {
      if (mine !== seq.current) return;
      settle = () => setError(anyErrorText(err));
    }
    startTransition(() => {
      settle();
      setLoading(false);
      setRefreshing(false);
    });
  }, []);

  useEffect(() => {
    // A new query starts from its first page.
    const fresh = lastKey.current !== resetKey;
    lastKey.current = resetKey;
    if (fresh && page !== 0) {
      setPage(0);
      return;
    }
    void fetchPage(page, size);
  }, [fetchPage, page, size, resetKey]);

  const reload = useCallback(() => fetchPage(at.current.page, at.current.size), [fetchPage]);
  const total = data?.total ?? 0;
  // The back end gives the page it served (the last one when the records shrank).
  const current = data ? Math.min(page, Math.max(0, data.page)) : page;
  const pager =
    total > size || size !== perPage ? (
      <Pager
        count={total}
        page={Math.min(current, Math.max(0, Math.ceil(total / size) - 1))}
        size={size}
        sizes={sizes}
        testId={testId}
        onPage={setPage}
        onSize={(n) => {
          setSize(n);
          setPage(0);
        }}
      />
    ) : null;
  return { data, loading, refreshing, error, reload, pager, page: current };
}

/** The most rows the back end serves in one page. */
export const MOST_PER_PAGE = 500;

/**
 * Every row of a paged command, the most a page holds at a time (for an
 * export); a failed page throws an Error with its reply's error, else `failure`.
 */
export async function everyRow<Row>(
  load: (page: number, pageSize: number) => Promise<ApiResponse<PagedReply<Row>>>,
  failure: string,
): Promise<Row[]> {
  const all: Row[] = [];
  for (let page = 0; ; page++) {
    const r = await load(page, MOST_PER_PAGE);
    if (!r.success || !r.data) throw new Error(r.error || failure);
    all.push(...r.data.rows);
    if (r.data.rows.length === 0 || all.length >= r.data.total) return all;
  }
}
