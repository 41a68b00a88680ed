// The side drawer's account menu trigger over a fake back end.

import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { AuthProvider } from '@/platform/session';
import { AccountMenu } from './AccountMenu';

const owner = {
  user: { id: 'u1', email: 'ann@x', username: 'ann', firstName: 'Ann', metadata: { role: 'owner' }, companyId: 'c1' },
  sessionUser: {
    id: 'u1',
    fullName: 'Ann Owner',
    emailAddresses: [{ emailAddress: 'ann@x' }],
    publicMetadata: { role: 'owner', companyOwnerId: 'u1', companyId: 'c1' },
  },
};

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
});

describe('account menu in the side drawer', () => {
  it('shows the owner, and its chevron points up only while the menu is open', async () => {
    shell = installFakeShell((command) => (command === 'auth_get_current_user' ? owner : null));
    const router = createMemoryRouter([{ path: '/', element: <AccountMenu placement="side" /> }]);
    render(
      <AuthProvider>
        <RouterProvider router={router} />
      </AuthProvider>,
    );
    const trigger = await screen.findByTestId('account-menu-button');
    expect(await screen.findByText('Owner')).toBeTruthy();
    expect(screen.getByText('ann@x')).toBeTruthy();
    expect(screen.getByTestId('chevron-down')).toBeTruthy();
    expect(screen.queryByTestId('chevron-up')).toBeNull();
    fireEvent.click(trigger);
    expect(await screen.findByText('My profile')).toBeTruthy();
    expect(screen.getByTestId('chevron-up')).toBeTruthy();
    expect(screen.queryByTestId('chevron-down')).toBeNull();
  });
});
