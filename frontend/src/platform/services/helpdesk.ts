// Helpdesk service: support tickets and their messages.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt } from "../bridge/envelope";

/** Counts over every ticket and one page of a tab's tickets ("all", "open", "in_progress", "resolved"). */
export interface TicketsPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  counts: { total: number; open: number; inProgress: number; resolved: number };
}

export const helpdeskCommands = {
  createTicket: command<{ data: unknown }, Envelope<Doc>>("helpdesk_create_ticket_cmd"),
  getTicket: command<{ ticketId: string }, Envelope<Doc | null>>("helpdesk_get_ticket_cmd"),
  updateTicket: command<{ ticketId: string; data: unknown }, Envelope<Doc>>("helpdesk_update_ticket_cmd"),
  assignTicket: command<{ ticketId: string; userId: string }, Envelope<Doc>>("helpdesk_assign_ticket_cmd"),
  addMessageToTicket: command<{ ticketId: string; message: unknown }, Envelope<Doc>>(
    "helpdesk_add_message_to_ticket_cmd",
  ),
  deleteTicket: command<{ ticketId: string }, Envelope<boolean>>("helpdesk_delete_ticket_cmd"),
  getTicketsByOrg: command<{ orgId: string }, Envelope<Doc[]>>("helpdesk_get_tickets_by_org_cmd"),
  getTicketsPage: command<{ orgId: string; tab: string; paging: { page: number; pageSize: number } }, Envelope<TicketsPage>>(
    "helpdesk_get_tickets_page_cmd",
  ),
  getTicketsByStatus: command<{ orgId: string; status: string }, Envelope<Doc[]>>("helpdesk_get_tickets_by_status_cmd"),
  getTicketsByCreator: command<{ userId: string }, Envelope<Doc[]>>("helpdesk_get_tickets_by_creator_cmd"),
  getTicketsByAssigned: command<{ userId: string }, Envelope<Doc[]>>("helpdesk_get_tickets_by_assigned_cmd"),
  getTicketsForCurrentOrg: command<{ limit: Opt<number> }, Envelope<Doc[]>>("helpdesk_get_tickets_for_current_org_cmd"),
};

export const createTicket = (data: unknown) => helpdeskCommands.createTicket({ data });
export const getTicket = (ticketId: string) => helpdeskCommands.getTicket({ ticketId });
export const updateTicket = (ticketId: string, data: unknown) => helpdeskCommands.updateTicket({ ticketId, data });
export const assignTicket = (ticketId: string, userId: string) => helpdeskCommands.assignTicket({ ticketId, userId });
export const addMessageToTicket = (ticketId: string, message: unknown) =>
  helpdeskCommands.addMessageToTicket({ ticketId, message });
export const deleteTicket = (ticketId: string) => helpdeskCommands.deleteTicket({ ticketId });
export const getTicketsByOrg = (orgId: string) => helpdeskCommands.getTicketsByOrg({ orgId });
export const getTicketsPage = (orgId: string, tab: string, page: number, pageSize: number) =>
  helpdeskCommands.getTicketsPage({ orgId, tab, paging: { page, pageSize } });
export const getTicketsByStatus = (orgId: string, status: string) =>
  helpdeskCommands.getTicketsByStatus({ orgId, status });
export const getTicketsByCreator = (userId: string) => helpdeskCommands.getTicketsByCreator({ userId });
export const getTicketsByAssigned = (userId: string) => helpdeskCommands.getTicketsByAssigned({ userId });
export const getTicketsForCurrentOrg = (limit?: number | null) =>
  helpdeskCommands.getTicketsForCurrentOrg({ limit: opt(limit) });
