// The IT dashboard over a fake back end: a ticket or asset list that cannot
// be read is told, never counted as none.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { DashboardTab } from './ItTabs';

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = null;
});

const page = (counts: Record<string, number>) => ({ success: true, data: { total: 0, page: 0, pageSize: 5, rows: [], counts } });

describe('IT dashboard', () => {
  it.each([
    ['tickets', 'helpdesk_get_tickets_page_cmd'],
    ['assets', 'assets_get_assets_page_cmd'],
  ])('says the %s could not be read instead of showing zeros', async (_what, failing) => {
    shell = installFakeShell((command) => {
      if (command === failing) return { success: false, error: 'decrypt: the file is damaged' };
      return page({ total: 0 });
    });
    render(<DashboardTab orgId="c1" />);
    await waitFor(() => expect(screen.getByTestId('it-dashboard-error')).toBeTruthy());
    expect(screen.getByTestId('it-dashboard-error').textContent).toContain('damaged');
    expect(screen.queryByText('TOTAL TICKETS')).toBeNull();
  });

  it('shows the counts when both lists are read', async () => {
    shell = installFakeShell(() => page({ total: 3, open: 2 }));
    render(<DashboardTab orgId="c1" />);
    await waitFor(() => expect(screen.getByText('TOTAL TICKETS')).toBeTruthy());
  });
});
