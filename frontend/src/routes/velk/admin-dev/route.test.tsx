import { afterEach, expect, it } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { AuthProvider } from '@/platform/session';
import { ROUTES } from '@/app/routeTable';
import { AppFrame } from '@/platform/frame';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
});

const owner = {
  user: { id: 'u1', email: 'ann@x', username: 'ann', metadata: { role: 'owner' }, companyId: 'c1' },
  sessionUser: { id: 'u1', fullName: 'Ann Owner', publicMetadata: { role: 'owner', companyOwnerId: 'u1', companyId: 'c1' } },
};

it('serves the not-found page at /admin/dev, even to the owner, and reads no override', async () => {
  shell = installFakeShell((command) => (command === 'auth_get_current_user' ? owner : command.startsWith('auth_list') ? [] : { success: true, data: null }));
  render(
    <AuthProvider>
      <AppFrame>
        <RouterProvider router={createMemoryRouter(ROUTES, { initialEntries: ['/admin/dev'] })} />
      </AppFrame>
    </AuthProvider>,
  );
  expect(await screen.findByText('Page Not Found', undefined, { timeout: 4000 })).toBeTruthy();
  expect(shell.calls.some((c) => c.command.startsWith('overrides_'))).toBe(false);
});
