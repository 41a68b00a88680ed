import { describe, expect, it } from 'vitest';
import { holderChoices, holderName } from '../it/assetHolder';
import { articlePayload, nextStatus, replyMessage } from './ticketActions';

describe('ticket actions', () => {
  it.each([
    [{}, 'in_progress', 'Start work'],
    [{ status: 'open' }, 'in_progress', 'Start work'],
    [{ status: 'in_progress' }, 'resolved', 'Resolve'],
    [{ status: 'resolved' }, 'closed', 'Close'],
  ])('moves %j on to %s', (ticket, status, label) => {
    expect(nextStatus(ticket)).toEqual({ status, label });
  });

  it('leaves a closed ticket where it is', () => {
    expect(nextStatus({ status: 'closed' })).toBeNull();
  });

  it('writes an answer as the thread writes its messages, and an article without an empty category', () => {
    expect(replyMessage('  Done, try again  ', 'u1', new Date(0))).toEqual({ message: 'Done, try again', userId: 'u1', timestamp: '1970-01-01T00:00:00.000Z' });
    expect(articlePayload({ title: ' Reset ', category: ' ', content: 'Hold the button' })).toEqual({ title: 'Reset', content: 'Hold the button' });
  });
});

describe('asset holders', () => {
  const members = [
    { _id: { $oid: 'o2' }, id: 'u2', email: 'zed@x', firstName: 'Zed', lastName: 'Z' },
    { id: 'u1', email: 'ann@x', fullName: 'Ann Owner' },
  ];
  it('names the holder by the members list, the id when gone, nobody when unassigned', () => {
    expect(holderName({ assignedToUserId: 'u2' }, members)).toBe('Zed Z');
    expect(holderName({ assignedToUserId: { $oid: 'o2' } }, members)).toBe('Zed Z');
    expect(holderName({ assignedToUserId: 'gone' }, members)).toBe('gone');
    expect(holderName({ assignedToUserId: null }, members)).toBeNull();
    expect(holderChoices(members)).toEqual([{ id: 'u1', name: 'Ann Owner' }, { id: 'u2', name: 'Zed Z' }]);
  });
});
