import { asText, docsOf, textOf, type Rec as Doc } from '@/platform/bridge/replies';
// Tickets as the helpdesk and IT pages show them: counts by status, the tab
// filters, chip texts and colours.


export interface TicketCounts {
  total: number;
  open: number;
  inProgress: number;
  resolved: number;
}

export const isResolved = (t: Doc) => t.status === 'resolved' || t.status === 'closed';

export function ticketCounts(tickets: Doc[]): TicketCounts {
  return {
    total: tickets.length,
    open: tickets.filter((t) => t.status === 'open').length,
    inProgress: tickets.filter((t) => t.status === 'in_progress').length,
    resolved: tickets.filter(isResolved).length,
  };
}

/** Tab 0 all, 1 open, 2 in progress, 3 resolved or closed. */
export function ticketsOfTab(tickets: Doc[], tab: number): Doc[] {
  if (tab === 1) return tickets.filter((t) => t.status === 'open');
  if (tab === 2) return tickets.filter((t) => t.status === 'in_progress');
  if (tab === 3) return tickets.filter(isResolved);
  return tickets;
}

export type Tone = 'error' | 'warning' | 'success' | 'info' | 'grey';

export function statusTone(status: unknown): Tone {
  const s = textOf(status) || 'open';
  if (s === 'open') return 'error';
  if (s === 'in_progress') return 'warning';
  if (s === 'resolved' || s === 'closed') return 'success';
  return 'grey';
}

export function priorityTone(priority: unknown): Tone {
  const p = textOf(priority) || 'medium';
  if (p === 'urgent') return 'error';
  if (p === 'high') return 'warning';
  if (p === 'medium') return 'info';
  return 'grey';
}

export const priorityLabel = (p: unknown) => (textOf(p) ? textOf(p).toUpperCase() : 'MEDIUM');
export const ticketKey = (t: Doc, i: number) => asText(t.ticketId) || asText(t._id) || String(i);
export const ticketSubject = (t: Doc) => textOf(t.subject) || 'Untitled Ticket';
export const ticketDescription = (t: Doc) => textOf(docsOf(t.messages)[0]?.message) || 'No description';
export const isAssigned = (t: Doc) => t.assignedTo !== undefined && t.assignedTo !== null && t.assignedTo !== '';
