import { describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { TrailTab } from './AuditTabs';
import type { AuditEvent } from './auditModel';

const events: AuditEvent[] = Array.from({ length: 285 }, (_, i) => ({
  id: `e${i}`,
  source: 'audit_log',
  timestamp: new Date(Date.UTC(2026, 11, 16) - i * 60_000),
  action: `Action ${i}`,
  actor: 'Chipo',
  resource: 'inventory_item',
  category: 'Inventory',
  severity: i % 2 ? 'low' : 'high',
  summary: `Changed price ${i}`,
}));

describe('activity trail', () => {
  it('mounts one page of its first events and pages through them', () => {
    render(<TrailTab events={events} />);
    const body = () => screen.getAllByRole('rowgroup')[1];
    expect(within(body()).getAllByRole('row')).toHaveLength(25);
    expect(screen.getByText('Action 0')).toBeTruthy();
    expect(screen.getByText('Showing first 100 of 285 events. Export CSV for the full filtered set.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Go to next page' }));
    expect(screen.getByText('Action 25')).toBeTruthy();
    expect(screen.queryByText('Action 0')).toBeNull();
    // The last page ends at the hundredth event.
    for (let i = 0; i < 2; i += 1) fireEvent.click(screen.getByRole('button', { name: 'Go to next page' }));
    expect(screen.getByText('Action 99')).toBeTruthy();
    expect(screen.queryByText('Action 100')).toBeNull();
  });

  it('goes back to the first page when a filter changes', () => {
    render(<TrailTab events={events} />);
    fireEvent.click(screen.getByRole('button', { name: 'Go to next page' }));
    fireEvent.change(screen.getByPlaceholderText('Search action, actor, summary…'), { target: { value: 'price 1' } });
    expect(screen.getByText('Action 1')).toBeTruthy();
  });
});
