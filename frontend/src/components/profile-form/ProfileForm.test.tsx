// The profile form over a fake back end, inside a caller that re-renders on
// every message it receives (as the administration page does).

import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { AuthProvider } from '@/platform/session';
import { ProfileForm } from './ProfileForm';

const signedIn = {
  user: { id: 'u1', email: 'ann@x', username: 'ann', firstName: 'Ann', metadata: { role: 'owner' }, companyId: 'c1' },
  sessionUser: { id: 'u1', fullName: 'Ann Owner', publicMetadata: { role: 'owner', companyId: 'c1' } },
};

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
});

function Caller() {
  const [messages, setMessages] = useState<string[]>([]);
  return (
    <>
      <div data-testid="messages">{messages.join('|')}</div>
      <ProfileForm compact onMessage={({ text }) => setMessages((m) => [...m, text])} />
    </>
  );
}

describe('profile form', () => {
  it('reports a failing load once, even when the caller passes a new message handler each render', async () => {
    shell = installFakeShell((command) => {
      if (command === 'auth_get_current_user') return signedIn;
      if (command === 'user_profile_get_current_cmd') throw 'bridge down';
      return null;
    });
    const router = createMemoryRouter([{ path: '/', element: <Caller /> }]);
    render(
      <AuthProvider>
        <RouterProvider router={router} />
      </AuthProvider>,
    );
    await waitFor(() => expect(screen.getByTestId('messages').textContent).toBe('Failed to load profile'));
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(shell.calls.filter((c) => c.command === 'user_profile_get_current_cmd')).toHaveLength(1);
    expect(screen.getByTestId('messages').textContent).toBe('Failed to load profile');
  });
});
