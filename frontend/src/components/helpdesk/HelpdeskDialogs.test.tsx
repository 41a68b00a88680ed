import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { getTicket } from '@/platform/services/helpdesk';
import { ReplyDialog } from './HelpdeskDialogs';

vi.mock('@/platform/services/helpdesk', () => ({ getTicket: vi.fn() }));
vi.mock('@/platform/services', () => ({
  users: { usersCommands: { getMembers: vi.fn(async () => ({ success: true, data: [{ _id: 'u1', firstName: 'Rudo', lastName: 'Dube' }] })) } },
}));

const open = (onAssign = vi.fn(), onAssigned = vi.fn()) =>
  render(<ReplyDialog subject="VPN keeps dropping" ticketId="t1" userId="me" busy={false} error="" text=""
    onChange={() => {}} onClose={() => {}} onSubmit={() => {}} onAssign={onAssign} onAssigned={onAssigned} />);

describe('the reply dialog', () => {
  it("shows the ticket's messages, oldest first, as text, with who wrote them, beside the reply", async () => {
    vi.mocked(getTicket).mockResolvedValueOnce({
      success: true,
      data: { _id: 't1', messages: [
        { message: 'Drops every <b>ten</b> minutes.', userId: 'u1', timestamp: '2026-03-02T09:00:00.000Z' },
        { message: 'Router replaced.', userId: 'me', timestamp: '2026-03-02T10:00:00.000Z' },
      ] },
    } as never);
    open();
    expect(screen.getByTestId('ticket-messages-loading')).toBeTruthy();
    const shown = await screen.findAllByTestId('ticket-message');
    expect(shown.map((m) => m.textContent?.split(' · ')[0])).toEqual(['Rudo Dube', 'You']);
    expect(shown[0].textContent).toContain('Drops every <b>ten</b> minutes.');
    expect(shown[1].textContent).toContain('Router replaced.');
    expect(getTicket).toHaveBeenCalledWith('t1');
    expect(screen.getByRole('textbox', { name: 'Reply' })).toBeTruthy();
  });

  it('says when the messages cannot be read, and keeps the reply field', async () => {
    vi.mocked(getTicket).mockResolvedValueOnce({ success: false, error: 'Ticket not found' } as never);
    open();
    expect((await screen.findByText(/Ticket not found/)).textContent).toContain('Ticket not found');
    expect(screen.getByRole('textbox', { name: 'Reply' })).toBeTruthy();
  });

  it("assigns the ticket to a member by the account's id, and to no one again", async () => {
    const { users } = await import('@/platform/services');
    // A users entry names its account under `id`; its `_id` is the entry's own.
    vi.mocked(users.usersCommands.getMembers).mockResolvedValueOnce({
      success: true, data: [{ _id: 'row-9', id: 'acct-7', firstName: 'Tendai', lastName: 'Moyo' }, { _id: 'row-1', id: 'me', firstName: 'Dee', lastName: 'Desk' }],
    } as never);
    vi.mocked(getTicket).mockResolvedValueOnce({
      success: true, data: { _id: 't1', messages: [{ message: 'Still dropping.', userId: 'acct-7', timestamp: '2026-03-02T09:00:00.000Z' }] },
    } as never);
    const onAssign = vi.fn(async (userId: string) => ({ success: true, data: { _id: 't1', assignedTo: userId, messages: [] } }));
    const onAssigned = vi.fn();
    open(onAssign, onAssigned);
    // The writer is named through the account's id, not left unknown.
    expect((await screen.findByTestId('ticket-message')).textContent).toContain('Tendai Moyo');
    expect(screen.getByText('No one is assigned yet')).toBeTruthy();
    const pick = async (name: string) => {
      fireEvent.mouseDown(screen.getByRole('combobox', { name: 'Assigned to' }));
      fireEvent.click(within(await screen.findByRole('listbox')).getByRole('option', { name }));
    };
    await pick('Tendai Moyo');
    await screen.findByText('Assigned to Tendai Moyo');
    expect(onAssign).toHaveBeenLastCalledWith('acct-7');
    expect(onAssigned).toHaveBeenLastCalledWith(expect.objectContaining({ assignedTo: 'acct-7' }));
    await pick('Unassigned');
    await screen.findByText('No one is assigned yet');
    expect(onAssign).toHaveBeenLastCalledWith('');
  });

  it('keeps the assignee and says so when the assignment is refused', async () => {
    vi.mocked(getTicket).mockResolvedValueOnce({ success: true, data: { _id: 't1', assignedTo: 'u1', messages: [] } } as never);
    open(vi.fn(async () => ({ success: false, error: 'Ticket not found' })));
    await screen.findByText('Assigned to Rudo Dube');
    fireEvent.mouseDown(screen.getByRole('combobox', { name: 'Assigned to' }));
    fireEvent.click(within(await screen.findByRole('listbox')).getByRole('option', { name: 'Unassigned' }));
    await waitFor(() => expect(screen.getByText(/Ticket not found/)).toBeTruthy());
    expect(screen.getByRole('combobox', { name: 'Assigned to' }).textContent).toBe('Rudo Dube');
  });
});
