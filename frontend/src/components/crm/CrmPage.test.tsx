// The CRM page over a back end with 10,002 contacts: the figures count every
// contact and the search goes to the back end, so any contact is found.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { CrmPage } from './CrmPage';

vi.mock('@/platform/session', () => ({ useOrg: () => ({ orgId: 'org1', isLoaded: true, userKey: 'u', user: null }) }));

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
});

const contact = (n: number) => ({ _id: `c${n}`, name: `Contact ${n}`, company: 'Mutasa Hardware', emails: [], deals: [] });
function contactsPage(args: Record<string, unknown>) {
  const { page, pageSize } = args.paging as { page: number; pageSize: number };
  const q = String(args.search).trim().toLowerCase();
  const rows = args.view !== 'contacts' ? [] : q === 'contact 3' ? [contact(3)] : q ? [] : Array.from({ length: pageSize }, (_, i) => contact(10_001 - page * pageSize - i));
  return {
    success: true,
    data: { total: q ? rows.length : 10_002, page, pageSize, rows, view: args.view,
      figures: { contacts: 10_002, clients: 1, deals: 0, openPipeline: 0, wonValue: 0, winRate: 0 }, byStage: {}, topClients: [] },
  };
}

describe('CRM page', () => {
  it('counts every contact and finds one far beyond the newest 500', async () => {
    shell = installFakeShell((command, args) => (command === 'crm_get_contacts_page_cmd' ? contactsPage(args as Record<string, unknown>) : { success: true, data: [] }));
    render(<CrmPage />);
    expect(await screen.findByRole('tab', { name: 'Contacts (10002)' })).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: 'Contacts (10002)' }));
    expect(await screen.findByText('Contact 10001')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('Search contacts…'), { target: { value: 'Contact 3' } });
    expect(await screen.findByText('Contact 3')).toBeTruthy();
    await waitFor(() => expect(shell!.lastArgs('crm_get_contacts_page_cmd')).toMatchObject({ view: 'contacts', search: 'Contact 3' }));
    expect(screen.queryByText('Contact 10001')).toBeNull();
  });
});
