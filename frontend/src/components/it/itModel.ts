// The IT page's figures and asset labels.

import { ticketCounts } from '../helpdesk/ticketModel';
import { textOf, type Rec as Doc } from '@/platform/bridge/replies';

export interface ItFigures {
  totalTickets: number;
  openTickets: number;
  inProgressTickets: number;
  resolvedTickets: number;
  totalAssets: number;
  activeAssets: number;
  maintenanceAssets: number;
  resolutionRate: number;
}

export function itFigures(tickets: Doc[], assets: Doc[]): ItFigures {
  const t = ticketCounts(tickets);
  return {
    totalTickets: t.total,
    openTickets: t.open,
    inProgressTickets: t.inProgress,
    resolvedTickets: t.resolved,
    totalAssets: assets.length,
    activeAssets: assets.filter((a) => a.status === 'active').length,
    maintenanceAssets: assets.filter((a) => a.status === 'maintenance').length,
    resolutionRate: t.total ? Math.round((t.resolved / t.total) * 100) : 0,
  };
}

/** The asset list's chip colour; the dashboard panel greys every status but active and maintenance. */
export function assetTone(status: unknown, panel = false): 'success' | 'warning' | 'error' | 'grey' {
  const s = textOf(status) || 'active';
  if (s === 'active') return 'success';
  if (s === 'maintenance') return 'warning';
  if (s === 'lost' && !panel) return 'error';
  return 'grey';
}

export const assetStatusLabel = (a: Doc) => (textOf(a.status) ? textOf(a.status).toUpperCase() : 'ACTIVE');
export const assetTitle = (a: Doc) => textOf(a.tag) || 'Unnamed Asset';
export const assetName = (a: Doc, fallback: string) => textOf(a.name) || textOf(a.tag) || fallback;

export interface TicketForm { subject: string; priority: string; message: string }
export interface AssetForm { tag: string; type: string; serial: string; status: string }
export const EMPTY_TICKET: TicketForm = { subject: '', priority: 'medium', message: '' };
export const EMPTY_ASSET: AssetForm = { tag: '', type: '', serial: '', status: 'active' };

/** A new ticket (the back end takes the organisation and the creator from the session). */
export const ticketPayload = (f: TicketForm, orgId: string, userId: string, now = new Date()): Doc => ({
  orgId,
  createdBy: userId,
  subject: f.subject,
  priority: f.priority,
  status: 'open',
  messages: [{ message: f.message, userId, timestamp: now.toISOString() }],
});

export function assetPayload(f: AssetForm, orgId: string): Doc {
  const data: Doc = { orgId, tag: f.tag, type: f.type, status: f.status };
  if (f.serial) data.serial = f.serial;
  return data;
}
