import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { HeadlineStrip } from './HeadlineStrip';
import { ReportsView } from './ReportsView';

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
});

describe('headline strip', () => {
  it.each([
    ['a refused call', () => { throw 'Command analytics_get_overview_analytics_cmd not found'; }],
    ['a failure reply', () => ({ success: false, error: 'Cannot access another organization' })],
  ])('ends its loading and shows no cards after %s', async (_, reply) => {
    shell = installFakeShell(reply);
    render(<HeadlineStrip />);
    expect(screen.getByTestId('headline-loading')).toBeTruthy();
    await waitFor(() => expect(screen.queryByTestId('headline-loading')).toBeNull());
    expect(screen.queryByTestId('headline-cards')).toBeNull();
  });
});

describe('reports page', () => {
  it('asks for the last 30 days and shows a zero reply', async () => {
    shell = installFakeShell(() => ({ success: true, data: { range: '30d', paymentMix: [], topProducts: [], trend: [],
      summary: { posRevenue: 0, posOrders: 0, financeRevenue: 0, expenses: 0, netIncome: -150, inventoryItems: 0, lowStock: 0, outOfStock: 0 } } }));
    render(<ReportsView />);
    await screen.findByText('Stock healthy');
    expect(shell.lastArgs('analytics_get_reports_page_data_cmd')).toEqual({ input: { range: '30d' } });
    expect(screen.getByText('-$150.00')).toBeTruthy();
    expect(screen.getByText('No trend data for this period yet.')).toBeTruthy();
    expect(screen.getByText('No POS sales in this period.')).toBeTruthy();
    expect(screen.getByText('Trend · Last 30 days')).toBeTruthy();
  });

  it.each([
    ['a failure reply', () => ({ success: false }), 'Failed to load reports'],
    ['a refused call', () => { throw 'invalid args `input`'; }, 'invalid args `input`'],
  ])('shows the error of %s', async (_, reply, text) => {
    shell = installFakeShell(reply);
    render(<ReportsView />);
    expect((await screen.findByRole('alert')).textContent).toBe(text);
  });
});
