import { describe, expect, it } from 'vitest';
import { memberDisplayName, statusChipLabel } from '../desk/common';
import { categoryTabs, requestCounts, requestRow } from './requestModel';
import { priorityLabel, priorityTone, statusTone, ticketCounts, ticketDescription, ticketsOfTab } from './ticketModel';

const tickets = [
  { _id: 'a', status: 'in_progress' }, { _id: 'b' }, { _id: 'c', status: 'closed' }, { _id: 'd', status: 'open', messages: [] },
];

describe('tickets', () => {
  it('counts and lists by status', () => {
    expect(ticketCounts(tickets)).toEqual({ total: 4, open: 1, inProgress: 1, resolved: 1 });
    expect(ticketsOfTab(tickets, 3).map((t) => t._id)).toEqual(['c']);
    expect(ticketsOfTab(tickets, 1).map((t) => t._id)).toEqual(['d']);
  });
  it('labels and tones', () => {
    expect(statusChipLabel('in_progress', 'OPEN')).toBe('IN PROGRESS');
    expect(statusChipLabel(undefined, 'OPEN')).toBe('OPEN');
    expect([statusTone(undefined), statusTone('closed'), statusTone('x')]).toEqual(['error', 'success', 'grey']);
    expect([priorityLabel('low'), priorityTone('low'), priorityLabel(undefined), priorityTone(undefined)]).toEqual(['LOW', 'grey', 'MEDIUM', 'info']);
    expect(ticketDescription(tickets[3])).toBe('No description');
    expect(ticketDescription({ messages: [{ userId: 'u' }] })).toBe('No description');
  });
});

describe('members and requests', () => {
  it.each([
    [{ fullName: '  Ann Moyo ' }, 'Ann Moyo'],
    [{ fullName: 'undefined', firstName: 'Ben' }, 'Ben'],
    [{ metadata: { firstName: 'Cy', lastName: 'Dube' } }, 'Cy Dube'],
    [{ username: 'dz' }, 'dz'],
    [{ emailAddresses: [{ emailAddress: 'eve@x.io' }] }, 'eve'],
    [{ email: 'nobody' }, 'nobody'],
    [{}, 'Unknown User'],
  ])('names %j as %s', (member, name) => {
    expect(memberDisplayName(member)).toBe(name);
  });

  it('joins requests to members and fills defaults', () => {
    const members = [{ _id: 'u1', fullName: 'Ann', email: 'ann@x.io' }];
    const now = new Date('2026-03-05T10:00:00Z');
    const row = requestRow({ _id: 'r1', userId: 'u1', createdAt: 'garbage' }, members, now);
    expect(row).toMatchObject({ user: 'Ann', userEmail: 'ann@x.io', status: 'Pending', createdAt: '', category: 'General' });
    expect(requestRow({ userId: 'nobody' }, members, now)).toMatchObject({ requestId: 'N/A', user: 'Unknown User', userEmail: 'N/A', createdAt: '2026-03-05' });
    expect(requestCounts([row]).pending).toBe(1);
  });

  it('builds category tabs in order of appearance', () => {
    expect(categoryTabs([{ category: 'Net' }, {}, { category: 'HR' }, { category: 'Net' }])).toEqual(['All', 'Net', 'HR']);
  });
});
