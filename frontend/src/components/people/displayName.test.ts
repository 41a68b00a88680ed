import { describe, expect, it } from 'vitest';
import { getUserDisplayName, getUserInitial } from './displayName';
import { orderProfiles, profileBadge } from '../auth-panel/profileOrder';
import type { PublicProfile } from '@/platform/session/types';

describe('display names', () => {
  it.each([
    [{ fullName: 'Ada Lovelace' }, 'Ada Lovelace'],
    [{ fullName: '   ', firstName: 'Ada', lastName: 'L' }, 'Ada L'],
    [{ fullName: 'undefined', lastName: 'Only' }, 'Only'],
    [{ metadata: { firstName: 'Meta' } }, 'Meta'],
    [{ public_metadata: { username: 'pm' } }, 'pm'],
    [{ publicMetadata: { lastName: 'Pub' } }, 'Pub'],
    [{ username: 'ada' }, 'ada'],
    [{ email: 'ada@example.com' }, 'ada'],
    [{ emailAddresses: [{ emailAddress: 'bob@x' }] }, 'bob'],
    [{ email: 'no-at-sign' }, 'no-at-sign'],
    [{ email: '@x' }, 'Unknown User'],
    [{}, 'Unknown User'],
    [null, 'Unknown User'],
  ])('%j is shown as %s', (user, name) => {
    expect(getUserDisplayName(user as Record<string, unknown>)).toBe(name);
  });

  it('gives an upper-case initial', () => {
    expect(getUserInitial({ firstName: 'ada' })).toBe('A');
    expect(getUserInitial({})).toBe('U');
  });
});

describe('profile picker order', () => {
  const p = (id: string, displayName: string): PublicProfile => ({
    id,
    displayName,
    email: `${id}@x`,
    initials: displayName.charAt(0),
    loginIdentifier: id,
  });
  const profiles = [p('a', 'Alice'), p('b', 'Bob'), p('c', 'Carol'), p('d', 'Dave')];

  it('puts recent users first, the rest by name', () => {
    expect(orderProfiles([profiles[3], profiles[2], ...profiles.slice(0, 2)], ['b', 'a']).map((x) => x.id)).toEqual([
      'b',
      'a',
      'c',
      'd',
    ]);
  });

  it.each([
    ['a', 'a', ['a'], 'Last active'],
    ['a', null, ['a', 'b'], 'Recent'],
    ['b', 'a', ['b'], 'Recent'],
    ['b', null, ['a', 'b'], null],
    ['a', null, [], null],
  ])('badge of %s (current %s, recent %j) is %s', (id, current, recent, badge) => {
    expect(profileBadge(p(id, id), current, recent)).toBe(badge);
  });
});
