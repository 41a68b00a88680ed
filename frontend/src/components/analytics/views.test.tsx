import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { MemoryRouter } from 'react-router';
import { AuthProvider } from '@/platform/session';
import { DashboardView } from './DashboardView';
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

const person = (modules: string[], role: string) => ({
  user: { id: 'u2', email: 'cal@x', username: 'cal', firstName: 'Cal', metadata: { role }, companyId: 'c1' },
  sessionUser: { id: 'u2', fullName: 'Cal', firstName: 'Cal', emailAddresses: [{ emailAddress: 'cal@x' }],
    publicMetadata: { role, companyOwnerId: 'u1', companyId: 'c1', allowedModules: modules } },
});

function openDashboard(who: unknown, analytics: (command: string) => unknown) {
  shell = installFakeShell((command) => (command === 'auth_get_current_user' ? who
    : command.startsWith('analytics_') || command.startsWith('finance_') ? analytics(command) : null));
  render(<AuthProvider><MemoryRouter><DashboardView /></MemoryRouter></AuthProvider>);
}

describe('dashboard', () => {
  it('greets a user without modules and calls no figures', async () => {
    openDashboard(person([], 'member'), () => ({ success: true, data: {} }));
    await screen.findByText('No modules assigned');
    expect(screen.getByText('Welcome back, Cal.')).toBeTruthy();
    expect(screen.queryByText('Open Tasks')).toBeNull();
    expect(shell!.calls.filter((c) => c.command.startsWith('analytics_'))).toEqual([]);
  });

  it('asks for the overview once for the headline cards and the panels', async () => {
    openDashboard(person(['finance', 'inventory'], 'member'), () => ({ success: true, data: {} }));
    await screen.findByTestId('headline-cards');
    await waitFor(() => expect(screen.queryByTestId('panels-loading')).toBeNull());
    expect(shell!.calls.filter((c) => c.command === 'analytics_get_overview_analytics_cmd')).toHaveLength(1);
  });

  it('ends every loading state when all the figures fail', async () => {
    openDashboard(person(['crm'], 'member'), (command) => {
      if (command === 'analytics_get_overview_analytics_cmd') throw 'Command analytics_get_overview_analytics_cmd not found';
      return { success: false, error: 'Not signed in' };
    });
    await screen.findByText('Module analytics will appear once your organisation has activity.');
    expect(screen.queryByTestId('headline-loading')).toBeNull();
    expect(screen.queryByTestId('headline-cards')).toBeNull();
    expect(screen.getByText('CRM')).toBeTruthy();
    expect(screen.queryByText('POS')).toBeNull();
  });
});
