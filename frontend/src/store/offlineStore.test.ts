import { beforeEach, describe, expect, it, vi } from 'vitest';
import { OfflineStore } from './offlineStore';
import { OfflineAuthStore, SESSION_MAX_AGE_MS } from './offlineAuthStore';
import { MAX_RETRIES, SyncQueue } from './syncQueue';
import { SyncManager } from './syncManager';

beforeEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('offline store files', () => {
  it('keeps one name per file in the index, in first-save order', async () => {
    await OfflineStore.saveToFile('b.json', [1]);
    await OfflineStore.saveToFile('a.json', { x: 1 });
    await OfflineStore.saveToFile('b.json', [2]);
    expect(JSON.parse(localStorage.getItem('offline_file_index')!)).toEqual(['file_b.json', 'file_a.json']);
    expect(await OfflineStore.loadFromFile('b.json')).toEqual([2]);
    expect((await OfflineStore.listFiles()).sort()).toEqual(['a.json', 'b.json']);
  });

  it('keeps every name when saves overlap', async () => {
    await Promise.all(['x', 'y', 'z'].map((n) => OfflineStore.saveToFile(n, n)));
    expect(JSON.parse(localStorage.getItem('offline_file_index')!).sort()).toEqual(['file_x', 'file_y', 'file_z']);
  });

  it('lists a file saved as null and never the index', async () => {
    await OfflineStore.saveToFile('empty', null);
    expect(await OfflineStore.listFiles()).toEqual(['empty']);
    expect(await OfflineStore.loadFromFile('empty')).toBeNull();
  });

  it('refuses a file named index, which would overwrite the index', async () => {
    await OfflineStore.saveToFile('a', 1);
    await expect(OfflineStore.saveToFile('index', [])).rejects.toThrow();
    await expect(OfflineStore.deleteFile('index')).rejects.toThrow();
    expect(JSON.parse(localStorage.getItem('offline_file_index')!)).toEqual(['file_a']);
  });

  it('deleting an unknown file leaves the index as it was', async () => {
    await OfflineStore.saveToFile('a', 1);
    await OfflineStore.deleteFile('never');
    expect(JSON.parse(localStorage.getItem('offline_file_index')!)).toEqual(['file_a']);
    await OfflineStore.deleteFile('a');
    expect(await OfflineStore.listFiles()).toEqual([]);
  });

  it('passes a broken entry on to the caller', async () => {
    localStorage.setItem('offline_bad', '{not json');
    await expect(OfflineStore.get('bad')).rejects.toThrow();
  });
});

describe('offline account store', () => {
  const session = (age: number) => ({ userId: 'u1', email: 'a@x', timestamp: Date.now() - age });

  it('keeps a session exactly 24 hours old and ends one a millisecond older', async () => {
    const now = Date.now();
    await OfflineStore.set('offline_auth', { userId: 'u1', email: 'a@x', timestamp: now - SESSION_MAX_AGE_MS });
    expect(await OfflineAuthStore.getCurrentSession(now)).toEqual({ userId: 'u1', email: 'a@x' });
    const changed = vi.fn();
    window.addEventListener('offline-auth-changed', changed);
    expect(await OfflineAuthStore.getCurrentSession(now + 1)).toBeNull();
    window.removeEventListener('offline-auth-changed', changed);
    expect(localStorage.getItem('offline_offline_auth')).toBeNull();
    expect(changed).toHaveBeenCalledTimes(1);
  });

  it('reads accounts from users.json, else from the plain entry', async () => {
    await OfflineStore.set('offline_users', [{ id: 'u1' }]);
    await OfflineStore.saveToFile('users.json', { not: 'a list' });
    expect(await OfflineAuthStore.getUsers()).toEqual([{ id: 'u1' }]);
  });

  it('updates one account in both places, or fails for an unknown id', async () => {
    await OfflineStore.set('offline_users', [{ id: 'u1', firstName: 'A', username: 'old' }]);
    await OfflineStore.set('offline_auth', session(0));
    await OfflineAuthStore.updateUser('u1', { firstName: 'B', username: undefined });
    expect(await OfflineAuthStore.getCurrentUser()).toEqual({ id: 'u1', firstName: 'B' });
    expect(await OfflineStore.get('offline_users')).toEqual([{ id: 'u1', firstName: 'B' }]);
    await expect(OfflineAuthStore.updateUser('zz', {})).rejects.toThrow('User not found');
  });
});

describe('sync queue', () => {
  it('drops an action on its third failure and counts it failed only then', async () => {
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('', { status: 500 }));
    await SyncQueue.enqueue('orders', 'create', { a: 1 });
    const results = [];
    for (let i = 0; i < MAX_RETRIES; i += 1) results.push(await SyncManager.sync());
    expect(results).toEqual([
      { success: 0, failed: 0 },
      { success: 0, failed: 0 },
      { success: 0, failed: 1 },
    ]);
    expect(await SyncQueue.size()).toBe(0);
  });

  it('posts each action to its address and removes the sent ones', async () => {
    const fetchMock = vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{}', { status: 200 }));
    const id = await SyncQueue.enqueue('orders', 'create', { a: 1 });
    expect(id).toMatch(/^\d+-[0-9a-z]{1,9}$/);
    expect(await SyncManager.sync()).toEqual({ success: 1, failed: 0 });
    expect(fetchMock).toHaveBeenCalledWith('/api/orders/create', expect.objectContaining({ method: 'POST', body: '{"a":1}' }));
    expect(await SyncQueue.size()).toBe(0);
  });
});
