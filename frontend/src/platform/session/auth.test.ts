import { beforeEach, describe, expect, it, vi } from 'vitest';
import { avatarColor, getRecentUserIds, rememberRecentUserId, RECENT_USERS_KEY } from './recentUsers';
import { createLatestLoader, loadAuthState } from './authLoader';
import { clientProfileOf } from './sessionMirror';
import { SIGNED_OUT_STATE, type AuthState } from './types';

describe('recent users', () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ['not json', []],
    ['{"a":1}', []],
    ['["u1",5,"u2"]', ['u1', 'u2']],
  ])('reads %s as %j', (raw, ids) => {
    localStorage.setItem(RECENT_USERS_KEY, raw);
    expect(getRecentUserIds()).toEqual(ids);
  });

  it('moves a known id to the front and keeps at most 8', () => {
    for (let i = 1; i <= 9; i += 1) rememberRecentUserId(`u${i}`);
    expect(getRecentUserIds()).toEqual(['u9', 'u8', 'u7', 'u6', 'u5', 'u4', 'u3', 'u2']);
    rememberRecentUserId('u5');
    expect(getRecentUserIds()).toEqual(['u5', 'u9', 'u8', 'u7', 'u6', 'u4', 'u3', 'u2']);
  });

  it.each([
    ['', '#1565c0'],
    ['a', '#2e7d32'],
    ['abc', '#4527a0'],
  ])('avatar colour of %j is %s', (text, colour) => {
    expect(avatarColor(text)).toBe(colour);
  });
});

describe('sign-in state load', () => {
  const user = { id: 'u1', fullName: 'Ada' };
  const account = { id: 'u1', email: 'a@x', passwordHash: '' as const };

  it('is signed in with the session user and writes the mirror', async () => {
    const writeMirror = vi.fn();
    const state = await loadAuthState({
      fetchSessionUser: async () => user,
      fetchCurrentUser: async () => account,
      writeMirror,
      clearMirror: vi.fn(),
    });
    expect(state).toEqual({ isLoaded: true, isSignedIn: true, user });
    expect(writeMirror).toHaveBeenCalledWith(account);
  });

  it.each([
    ['no session', async () => null],
    ['a rejected load', async () => Promise.reject('bridge gone')],
  ])('counts %s as signed out and clears the mirror', async (_name, fetchSessionUser) => {
    const clearMirror = vi.fn();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const state = await loadAuthState({ fetchSessionUser, fetchCurrentUser: async () => null, writeMirror: vi.fn(), clearMirror });
    expect(state).toEqual(SIGNED_OUT_STATE);
    expect(clearMirror).toHaveBeenCalled();
  });

  it('lets only the latest started load set the state', async () => {
    const resolvers: Array<(s: AuthState) => void> = [];
    const applied: AuthState[] = [];
    const loader = createLatestLoader(() => new Promise((r) => resolvers.push(r)), (s) => applied.push(s));
    const first = loader.start();
    const second = loader.start();
    const signedIn = { isLoaded: true, isSignedIn: true, user };
    resolvers[1](SIGNED_OUT_STATE);
    resolvers[0](signedIn); // the older load finishes last and is dropped
    await Promise.all([first, second]);
    expect(applied).toEqual([SIGNED_OUT_STATE]);
  });

  it('sets nothing after it was stopped', async () => {
    const applied: AuthState[] = [];
    const loader = createLatestLoader(async () => SIGNED_OUT_STATE, (s) => applied.push(s));
    const run = loader.start();
    loader.stop();
    await run;
    expect(applied).toEqual([]);
  });
});

describe('client profile cookie', () => {
  it('takes names from the account and falls back to the metadata', () => {
    const profile = clientProfileOf({
      id: 'u1',
      email: 'a@x',
      passwordHash: '',
      username: '',
      companyId: '',
      metadata: { username: 'ada', companyId: 'c1', role: 'owner' },
    });
    expect(profile.username).toBe('ada');
    expect(profile.companyId).toBe('c1');
    expect(Object.keys(JSON.parse(JSON.stringify(profile)))).toEqual(['id', 'email', 'username', 'role', 'companyId']);
  });
});
