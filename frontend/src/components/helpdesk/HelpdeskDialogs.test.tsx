import { describe, expect, it, vi } from 'vitest';
import { render, screen } from '@testing-library/react';
import { getTicket } from '@/platform/services/helpdesk';
import { ReplyDialog } from './HelpdeskDialogs';

vi.mock('@/platform/services/helpdesk', () => ({ getTicket: vi.fn() }));
vi.mock('@/platform/services', () => ({
  users: { usersCommands: { getMembers: vi.fn(async () => ({ success: true, data: [{ _id: 'u1', firstName: 'Rudo', lastName: 'Dube' }] })) } },
}));

const open = () =>
  render(<ReplyDialog subject="VPN keeps dropping" ticketId="t1" userId="me" busy={false} error="" text=""
    onChange={() => {}} onClose={() => {}} onSubmit={() => {}} />);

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
});
