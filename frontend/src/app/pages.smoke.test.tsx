// Renders the real route table over a fake back end to catch broken pages.

import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { AppFrame } from '@/platform/frame';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { AuthProvider } from '@/platform/session';
import { ROUTES } from './routeTable';

const owner = {
  user: { id: 'u1', email: 'ann@x', username: 'ann', firstName: 'Ann', metadata: { role: 'owner' }, companyId: 'c1' },
  sessionUser: {
    id: 'u1',
    fullName: 'Ann Owner',
    emailAddresses: [{ emailAddress: 'ann@x' }],
    publicMetadata: { role: 'owner', companyOwnerId: 'u1', companyId: 'c1', allowedModules: [] },
  },
};

// The first page of a run compiles its lazy modules; give it time on a busy machine.
const WAIT = { timeout: 15_000 };

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
  localStorage.clear();
});

// A member of Ann's company who was given the HR module only.
const hrMember = {
  user: { id: 'u2', email: 'hana@x', username: 'hana', firstName: 'Hana', metadata: { role: 'user' }, companyId: 'c1' },
  sessionUser: {
    id: 'u2',
    fullName: 'Hana Member',
    emailAddresses: [{ emailAddress: 'hana@x' }],
    publicMetadata: { role: 'user', companyOwnerId: 'u1', companyId: 'c1', allowedModules: ['hr'] },
  },
};

function backEnd(signedIn: boolean, who: unknown = owner, replies: Record<string, unknown> = {}) {
  return (command: string): unknown => {
    if (command in replies) return replies[command];
    switch (command) {
      case 'auth_get_current_user':
        return signedIn ? who : null;
      case 'auth_list_public_profiles':
        return signedIn ? [{ id: 'u1', email: 'ann@x', displayName: 'Ann Owner', initials: 'AO', loginIdentifier: 'ann' }] : [];
      case 'auth_list_companies':
        return [];
      case 'auth_login':
        throw 'Invalid email/username or password';
      case 'health_check':
        return { ok: true, version: '0.1.0', backend: 'webkitgtk' };
      case 'get_app_paths':
        return { data_root: '/d', db_dir: '/d/db/varkona', secrets_dir: '/d/secrets' };
      case 'list_db_collections':
        return [{ exists: true, doc_count: 2 }, { exists: true, doc_count: 3 }, { exists: false, doc_count: 0 }];
      case 'admin_load_panel_cmd':
        return { org: { _id: 'c1', name: 'Acme' }, joinRequests: [{ _id: 'j1', userName: 'Bob', status: 'pending' }], members: [], isOwner: true };
      default:
        return { success: true, data: null };
    }
  };
}

function open(path: string, signedIn: boolean, who?: unknown, replies?: Record<string, unknown>) {
  shell = installFakeShell(backEnd(signedIn, who, replies));
  const router = createMemoryRouter(ROUTES, { initialEntries: [path] });
  render(
    <AuthProvider>
      <AppFrame>
        <RouterProvider router={router} />
      </AppFrame>
    </AuthProvider>,
  );
  return router;
}

describe('pages over a fake back end', () => {
  it('sends a fresh device from "/" to an empty profile picker', async () => {
    const router = open('/', false);
    expect(await screen.findByText('No saved profiles on this device yet.', undefined, WAIT)).toBeTruthy();
    expect(router.state.location.pathname).toBe('/sign-in');
  });

  it('shows the fixed text for a refused sign-in', async () => {
    open('/sign-in', false);
    fireEvent.click(await screen.findByText('Sign in with email or username', undefined, WAIT));
    fireEvent.change(screen.getByTestId('identifier-input'), { target: { value: 'ann' } });
    fireEvent.change(screen.getByTestId('password-input'), { target: { value: 'wrong' } });
    fireEvent.click(screen.getByRole('button', { name: 'Sign in' }));
    expect(await screen.findByText('Incorrect password. Try again.', undefined, WAIT)).toBeTruthy();
  });

  it('shows the back end status on the settings page', async () => {
    open('/settings', true);
    expect(await screen.findByText("Version 0.1.0 — OK: the app's data service is running", undefined, WAIT)).toBeTruthy();
    expect(screen.getByText('Back end: webkitgtk v0.1.0')).toBeTruthy();
    expect(screen.getByText('2 collection file(s) on disk (5 documents)')).toBeTruthy();
    expect(screen.getByText('Root: /d')).toBeTruthy();
  });

  it('tells on the sign-in and settings pages of changes set aside from a damaged change log', async () => {
    const message = '2 recent changes could not be read and were set aside in /d/log/varkona.log.1.set-aside; your other records are safe';
    const health = {
      ok: true,
      version: '0.1.0',
      backend: 'webkitgtk',
      setAside: [{ file: '/d/log/varkona.log.1.set-aside', changes: 2, at: '2026-01-02T03:04:05.000Z', cause: 'damaged write-ahead log record 7', message }],
    };
    open('/sign-in', false, undefined, { health_check: health });
    expect(await screen.findByText(message, undefined, WAIT)).toBeTruthy();
    expect(screen.getByText('damaged write-ahead log record 7')).toBeTruthy();
    cleanup();
    shell?.uninstall();
    open('/settings', true, undefined, { health_check: health });
    expect(await screen.findByText(message, undefined, WAIT)).toBeTruthy();
    expect(screen.getByText("Version 0.1.0 — OK: the app's data service is running")).toBeTruthy();
  });

  it('opens the administration page for the owner with the pending badge', async () => {
    open('/admin', true);
    expect(await screen.findByTestId('admin-title', undefined, WAIT)).toBeTruthy();
    expect(screen.getByTestId('admin-title').textContent).toBe('Acme');
    fireEvent.click(screen.getByTestId('admin-tab-join'));
    expect(await screen.findByText('Bob', undefined, WAIT)).toBeTruthy();
  });

  it('leads an HR-only member to no page they may not open', async () => {
    open('/hr', true, hrMember);
    expect(await screen.findByText('Leave pipeline', undefined, WAIT)).toBeTruthy();
    // Pay is shown only to those who may open /payroll.
    for (const pay of ['Payroll breakdown (ZW)', 'Gross payroll', 'Net paid', 'Employer cost']) expect(screen.queryByText(pay)).toBeNull();
    expect(screen.queryByText('Run payroll in Finance')).toBeNull();
    expect(screen.queryByText('Open payroll')).toBeNull();
    expect(screen.getByText('Request leave')).toBeTruthy();
  });

  it('offers the owner the way to payroll from HR', async () => {
    open('/hr', true);
    expect(await screen.findByText('Run payroll in Finance', undefined, WAIT)).toBeTruthy();
    expect(screen.getByText('Open payroll')).toBeTruthy();
  });

  it("keeps the till's tab row in place while its first page of products loads", async () => {
    let answer: (reply: unknown) => void = () => {};
    const products = new Promise((done) => (answer = done));
    open('/pos', true, owner, { pos_get_products_page_cmd: products });
    expect(await screen.findByRole('button', { name: 'ZIMRA' }, WAIT)).toBeTruthy();
    // The row the buttons sit under is there before the reply, so nothing moves when it comes.
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(['All Items']);
    const rows = [{ _id: 'p1', name: 'Bread', price: 4, quantity: 3, location: 'Counter' }];
    answer({ success: true, data: { total: 1, page: 0, pageSize: 50, rows, categories: [{ id: 'all', title: 'All Items', itemsCount: 1 }, { id: 'Counter', title: 'Counter', itemsCount: 1 }] } });
    expect(await screen.findByRole('tab', { name: 'Counter (1)' }, WAIT)).toBeTruthy();
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual(['All Items (1)', 'Counter (1)']);
    expect(await screen.findByTestId('pos-grid', undefined, WAIT)).toBeTruthy();
    expect(screen.queryByText('Something went wrong')).toBeNull();
  });

  it('tells a signed-out visitor of a module page that it is not allowed', async () => {
    open('/pos', false);
    expect(await screen.findByText('Not allowed', undefined, WAIT)).toBeTruthy();
    expect(screen.getByText('POS')).toBeTruthy();
  });

  it.each([
    ['/docs', false, 'Learn the system fast'],
    ['/docs/users', false, 'Master daily operations faster'],
    ['/docs/developer', false, 'Customize safely, ship faster'],
    ['/about', false, 'Our Mission'],
    ['/info', false, "Welcome! Let's get started"],
    ['/sign-up', false, 'Create company account'],
    ['/nowhere/at/all', false, 'Page Not Found'],
    ['/logs', true, 'Welcome to The School!'],
    ['/notifications', true, 'Notifications Example'],
    ['/profile', true, 'Manage your personal account details for this device.'],
  ])('renders %s', async (path, signedIn, text) => {
    open(path, signedIn);
    expect(await screen.findByText(text, undefined, WAIT)).toBeTruthy();
  });
});
