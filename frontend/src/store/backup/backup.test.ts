import { beforeEach, describe, expect, it, vi } from 'vitest';
import { mergeBackupValue, recordIdentity } from './merge';
import { applyArchive, collectClientPart, isBackupArchive, parseArchiveFile, summarizeRestore, backupFileName } from './archive';
import { OfflineStore } from '../offlineStore';

describe('record identity', () => {
  it.each([
    [{ _id: 'a', id: 'b' }, 'a'],
    [{ _id: { $oid: 'abc' } }, 'abc'],
    [{ _id: { other: 1 }, id: 'fallback' }, 'fallback'],
    [{ _id: { other: 1 } }, null],
    [{ _id: '  ', id: 7 }, '7'],
    [{ invoiceId: 'INV-1' }, 'INV-1'],
    [{ sku: 'S1', orgId: { $oid: 'o1' } }, 'o1:S1'],
    [{ sku: 'S1' }, null],
    [{ clerkId: 'c1' }, 'c1'],
    [{ email: 'A@X', orgId: 'o1' }, 'o1:a@x'],
    [{ email: 'A@X' }, 'email:a@x'],
    [{ username: 'Ada' }, 'user:ada'],
    [{ name: 'none' }, null],
    ['text', null],
  ])('%j has identity %s', (record, identity) => {
    expect(recordIdentity(record)).toBe(identity);
  });

  it('never uses "[object Object]" as an identity', () => {
    const { counts } = mergeBackupValue([{ _id: { $oid: 'a' } }], [{ _id: { $oid: 'b' } }, { _id: { $oid: 'a' } }]);
    expect(counts).toEqual({ added: 1, skipped: 1 });
  });
});

describe('backup merge', () => {
  it.each([
    ['nothing stored, a list', null, [1, 2], [1, 2], { added: 2, skipped: 0 }],
    ['nothing stored, a value', undefined, 'x', 'x', { added: 1, skipped: 0 }],
    ['two lists by _id', [{ _id: 'a' }], [{ _id: 'a' }, { _id: 'b' }], [{ _id: 'a' }, { _id: 'b' }], { added: 1, skipped: 1 }],
    ['records without identity by JSON text', [], [{ n: 1 }, { n: 1 }], [{ n: 1 }], { added: 1, skipped: 1 }],
    ['e-mail in another case', [{ email: 'A@x' }], [{ email: 'a@X' }], [{ email: 'A@x' }], { added: 0, skipped: 1 }],
    ['two objects', { a: 1 }, { a: 2, b: 3 }, { a: 1, b: 3 }, { added: 1, skipped: 1 }],
    ['a list over an object', [1], { a: 1 }, [1], { added: 0, skipped: 1 }],
    ['plain values', 'kept', 'other', 'kept', { added: 0, skipped: 1 }],
  ])('%s', (_name, stored, archived, value, counts) => {
    expect(mergeBackupValue(stored, archived)).toEqual({ value, counts });
  });
});

describe('backup archive', () => {
  const archive = (extra: Record<string, unknown> = {}) => ({
    format: 'varkona-backup',
    version: 1,
    exportedAt: '2026-01-01T00:00:00.000Z',
    app: 'varkonaerp',
    client: { localStorage: {}, files: {} },
    server: { files: {} },
    ...extra,
  });

  beforeEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it.each([
    ['backup.json', JSON.stringify(archive()), 'Please choose a .velk backup file'],
    ['a.velk', '{nope', 'Backup file is not valid JSON'],
    ['a.velk', JSON.stringify(archive({ server: null })), 'Unrecognized .velk backup format'],
    ['a.velk', JSON.stringify(archive({ format: 'other' })), 'Unrecognized .velk backup format'],
  ])('refuses %s', (name, text, message) => {
    expect(() => parseArchiveFile(name, text)).toThrow(message);
  });

  it('accepts a valid archive in any letter case', () => {
    expect(isBackupArchive(parseArchiveFile('BACKUP.VELK', JSON.stringify(archive())))).toBe(true);
  });

  it('refuses a newer version before merging anything', async () => {
    const fetchMock = vi.spyOn(globalThis, 'fetch');
    const newer = archive({ version: 2, client: { localStorage: { offline_x: 1 }, files: {} } });
    await expect(applyArchive(newer)).rejects.toThrow('Backup version 2 is newer than this app supports');
    expect(localStorage.getItem('offline_x')).toBeNull();
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('exports offline keys parsed and raw, and files with content', async () => {
    localStorage.setItem('offline_a', '{"x":1}');
    localStorage.setItem('offline_raw', 'plain text');
    localStorage.setItem('other', '1');
    await OfflineStore.saveToFile('f.json', [1]);
    const client = await collectClientPart();
    expect(client.localStorage).toMatchObject({ offline_a: { x: 1 }, offline_raw: 'plain text' });
    expect(client.localStorage).not.toHaveProperty('other');
    expect(client.files).toEqual({ 'f.json': [1] });
  });

  it('merges browser data and files, writes JSON strings as JSON, and posts the server part', async () => {
    localStorage.setItem('offline_list', JSON.stringify([{ _id: 'a' }]));
    localStorage.setItem('offline_name', JSON.stringify('kept'));
    localStorage.setItem('offline_raw', 'raw text');
    await OfflineStore.saveToFile('users.json', [{ id: 'u1' }]);
    const fetchMock = vi
      .spyOn(globalThis, 'fetch')
      .mockResolvedValue(new Response(JSON.stringify({ totals: { added: 3, skipped: 2 }, secrets: { skipped: true } })));
    const result = await applyArchive(
      archive({
        client: {
          localStorage: {
            offline_list: [{ _id: 'a' }, { _id: 'b' }],
            offline_name: 'other',
            offline_raw: 'other raw',
            offline_new: 'fresh',
          },
          files: { 'users.json': [{ id: 'u1' }, { id: 'u2' }] },
        },
      }),
    );
    expect(JSON.parse(localStorage.getItem('offline_list')!)).toEqual([{ _id: 'a' }, { _id: 'b' }]);
    expect(localStorage.getItem('offline_name')).toBe('"kept"');
    expect(localStorage.getItem('offline_raw')).toBe('raw text');
    expect(localStorage.getItem('offline_new')).toBe('"fresh"');
    expect(await OfflineStore.loadFromFile('users.json')).toEqual([{ id: 'u1' }, { id: 'u2' }]);
    expect(fetchMock).toHaveBeenCalledWith('/api/velk-backup', expect.objectContaining({ method: 'POST' }));
    expect(summarizeRestore(result)).toBe(
      'Browser data: 2 added, 3 skipped · Offline files: 1 records added, 1 skipped · ' +
        'Database: 3 records added, 2 skipped · Encrypted login secrets kept (already on disk)',
    );
  });

  it('stops with the server error and keeps what it merged', async () => {
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response(JSON.stringify({ error: 'Only owners' }), { status: 403 }));
    const run = applyArchive(archive({ client: { localStorage: { offline_k: [1] }, files: {} } }));
    await expect(run).rejects.toThrow('Only owners');
    expect(localStorage.getItem('offline_k')).toBe('[1]');
  });

  it('names the file by the UTC date', () => {
    expect(backupFileName(new Date('2026-03-04T23:59:00Z'))).toBe('varkona-2026-03-04.velk');
  });
});
