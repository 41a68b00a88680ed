import { describe, expect, it } from 'vitest';
import { assetPayload, assetTone, itFigures } from './itModel';
import { ticketPayload } from '../helpdesk/ticketModel';

describe('IT figures', () => {
  it('counts tickets and assets', () => {
    const tickets = ['open', 'open', 'open', 'in_progress', 'resolved', 'closed'].map((status) => ({ status }));
    const f = itFigures(tickets, [{ status: 'active' }, { status: 'lost' }, { status: 'maintenance' }]);
    expect(f).toMatchObject({ totalTickets: 6, openTickets: 3, resolvedTickets: 2, inProgressTickets: 1, resolutionRate: 33, totalAssets: 3, activeAssets: 1, maintenanceAssets: 1 });
    expect(itFigures([], []).resolutionRate).toBe(0);
  });
  it('tones a lost asset red in the list and grey in the panel', () => {
    expect([assetTone('lost'), assetTone('lost', true), assetTone(undefined), assetTone('retired')]).toEqual(['error', 'grey', 'success', 'grey']);
  });
  it('leaves an empty serial out', () => {
    expect(assetPayload({ tag: 'ASSET-001', type: 'Laptop', serial: '', status: 'active' }, 'o1')).toEqual({ orgId: 'o1', tag: 'ASSET-001', type: 'Laptop', status: 'active' });
    const t = ticketPayload({ subject: 'VPN', priority: 'high', message: 'down' }, 'o1', 'u1', new Date('2026-01-02T03:04:05.678Z'));
    expect(t).toEqual({ orgId: 'o1', createdBy: 'u1', subject: 'VPN', priority: 'high', status: 'open', messages: [{ message: 'down', userId: 'u1', timestamp: '2026-01-02T03:04:05.678Z' }] });
  });
});
