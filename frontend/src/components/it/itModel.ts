// The IT page's figures and asset labels.

import { ticketCounts, type TicketCounts } from '../helpdesk/ticketModel';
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
  return itFiguresOf(ticketCounts(tickets), {
    total: assets.length,
    active: assets.filter((a) => a.status === 'active').length,
    maintenance: assets.filter((a) => a.status === 'maintenance').length,
  });
}

/** The dashboard's figures from the counts the back end gives (none: zero). */
export function itFiguresOf(t: TicketCounts = { total: 0, open: 0, inProgress: 0, resolved: 0 }, a = { total: 0, active: 0, maintenance: 0 }): ItFigures {
  return {
    totalTickets: t.total,
    openTickets: t.open,
    inProgressTickets: t.inProgress,
    resolvedTickets: t.resolved,
    totalAssets: a.total,
    activeAssets: a.active,
    maintenanceAssets: a.maintenance,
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

export interface AssetForm { tag: string; type: string; serial: string; status: string }
export const EMPTY_ASSET: AssetForm = { tag: '', type: '', serial: '', status: 'active' };

export function assetPayload(f: AssetForm, orgId: string): Doc {
  const data: Doc = { orgId, tag: f.tag, type: f.type, status: f.status };
  if (f.serial) data.serial = f.serial;
  return data;
}
