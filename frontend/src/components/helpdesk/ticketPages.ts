// The tickets of one tab a page at a time, with the counts by status over
// every ticket: what the help desk and IT pages show, asked of the back end.
import { useCallback } from 'react';
import { useServerPaging } from '@/kit';
import { helpdesk } from '@/platform/services';
import { type Rec as Doc } from '@/platform/bridge/replies';
import type { TicketCounts } from './ticketModel';

/** Tab 0 all, 1 open, 2 in progress, 3 resolved or closed. */
export const TICKET_TABS = ['all', 'open', 'in_progress', 'resolved'] as const;
export const TICKETS_PER_PAGE = 20;
const NO_COUNTS: TicketCounts = { total: 0, open: 0, inProgress: 0, resolved: 0 };

export function useTicketPages(orgId: string, tab: number) {
  const name = TICKET_TABS[tab] ?? 'all';
  const load = useCallback((page: number, size: number) => helpdesk.getTicketsPage(orgId, name, page, size), [orgId, name]);
  const paged = useServerPaging(load, { perPage: TICKETS_PER_PAGE, sizes: [10, 20, 50], resetKey: `${orgId}|${name}`, testId: 'tickets-pager' });
  return {
    rows: (paged.data?.rows ?? []) as Doc[],
    counts: paged.data?.counts ?? NO_COUNTS,
    loading: paged.loading,
    error: paged.error,
    reload: paged.reload,
    pager: paged.pager,
  };
}
