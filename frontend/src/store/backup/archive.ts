// The ".velk" backup archive: the browser's offline data plus the server
// part answered by "/api/velk-backup", and restoring it by merging.

import { OfflineStore, storeKeys } from '../offlineStore';
import { mergeBackupValue, type MergeCounts } from './merge';

export const BACKUP_FORMAT = 'varkona-backup';
export const BACKUP_VERSION = 1;
export const BACKUP_ENDPOINT = '/api/velk-backup';

export interface BackupArchive {
  format: string;
  version: number;
  exportedAt: string;
  app: string;
  client: { localStorage: Record<string, unknown>; files: Record<string, unknown> };
  server: unknown;
}

export interface ServerRestoreResult {
  totals?: { added?: number; skipped?: number };
  secrets?: { skipped?: boolean; applied?: boolean };
}

export interface RestoreResult {
  client: { localStorage: MergeCounts; files: Record<string, MergeCounts> };
  server: ServerRestoreResult | null;
}

export function isBackupArchive(value: unknown): value is BackupArchive {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const v = value as Record<string, unknown>;
  return v.format === BACKUP_FORMAT && typeof v.version === 'number' && Boolean(v.client) && Boolean(v.server);
}

/** Parsed JSON of a stored text, or the text itself when it is not JSON. */
function parseOrRaw(raw: string): { value: unknown; wasJson: boolean } {
  try {
    return { value: JSON.parse(raw), wasJson: true };
  } catch {
    return { value: raw, wasJson: false };
  }
}

async function errorOf(reply: Response, fallback: string): Promise<string> {
  try {
    const body = (await reply.json()) as { error?: unknown };
    if (typeof body?.error === 'string' && body.error !== '') return body.error;
  } catch {
    // no JSON body
  }
  return fallback;
}

export async function fetchServerPart(): Promise<unknown> {
  const reply = await fetch(BACKUP_ENDPOINT, { method: 'GET', cache: 'no-store' });
  if (!reply.ok) throw new Error(await errorOf(reply, 'Failed to export server data'));
  return reply.json();
}

export async function restoreServerPart(server: unknown): Promise<ServerRestoreResult> {
  const reply = await fetch(BACKUP_ENDPOINT, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(server),
  });
  if (!reply.ok) throw new Error(await errorOf(reply, 'Failed to restore server data'));
  return (await reply.json()) as ServerRestoreResult;
}

export async function collectClientPart(): Promise<BackupArchive['client']> {
  const localStorage: Record<string, unknown> = {};
  for (const key of storeKeys()) {
    const raw = window.localStorage.getItem(key);
    if (raw !== null) localStorage[key] = parseOrRaw(raw).value;
  }
  const files: Record<string, unknown> = {};
  for (const name of await OfflineStore.listFiles()) {
    const content = await OfflineStore.loadFromFile(name);
    if (content !== null && content !== undefined) files[name] = content;
  }
  return { localStorage, files };
}

export async function buildArchive(now: Date = new Date()): Promise<BackupArchive> {
  const server = await fetchServerPart();
  const client = await collectClientPart();
  return { format: BACKUP_FORMAT, version: BACKUP_VERSION, exportedAt: now.toISOString(), app: 'varkonaerp', client, server };
}

export function archiveText(archive: BackupArchive): string {
  return JSON.stringify(archive, null, 2);
}

export function backupFileName(now: Date = new Date()): string {
  return `varkona-${now.toISOString().slice(0, 10)}.velk`;
}

/** Reads a chosen file as an archive, with the page's refusal texts. */
export function parseArchiveFile(name: string, text: string): BackupArchive {
  if (!name.toLowerCase().endsWith('.velk')) throw new Error('Please choose a .velk backup file');
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error('Backup file is not valid JSON');
  }
  if (!isBackupArchive(parsed)) throw new Error('Unrecognized .velk backup format');
  return parsed;
}

const addCounts = (a: MergeCounts, b: MergeCounts) => ({ added: a.added + b.added, skipped: a.skipped + b.skipped });

/**
 * Merges one browser-storage entry. A value is written back as JSON text,
 * so a stored JSON string stays JSON; only a kept raw (non-JSON) text is
 * written back as it was.
 */
export function mergeStorageEntry(key: string, archived: unknown): MergeCounts {
  const raw = window.localStorage.getItem(key);
  const stored = raw === null ? null : parseOrRaw(raw);
  const { value, counts } = mergeBackupValue(stored?.value ?? null, archived);
  const keptRawText = stored !== null && !stored.wasJson && value === stored.value;
  window.localStorage.setItem(key, keptRawText ? (value as string) : JSON.stringify(value));
  return counts;
}

export async function applyArchive(archive: unknown): Promise<RestoreResult> {
  if (!isBackupArchive(archive)) throw new Error('Invalid .velk backup file');
  if (archive.version > BACKUP_VERSION) {
    throw new Error(`Backup version ${archive.version} is newer than this app supports`);
  }
  let storageCounts: MergeCounts = { added: 0, skipped: 0 };
  const entries = archive.client.localStorage;
  if (entries && typeof entries === 'object') {
    for (const [key, archived] of Object.entries(entries)) {
      storageCounts = addCounts(storageCounts, mergeStorageEntry(key, archived));
    }
  }
  const fileCounts: Record<string, MergeCounts> = {};
  const files = archive.client.files;
  if (files && typeof files === 'object') {
    for (const [name, archived] of Object.entries(files)) {
      const { value, counts } = mergeBackupValue(await OfflineStore.loadFromFile(name), archived);
      await OfflineStore.saveToFile(name, value);
      fileCounts[name] = counts;
    }
  }
  const server = await restoreServerPart(archive.server);
  return { client: { localStorage: storageCounts, files: fileCounts }, server };
}

export function summarizeRestore(result: RestoreResult): string {
  const { localStorage, files } = result.client;
  const parts = [`Browser data: ${localStorage.added} added, ${localStorage.skipped} skipped`];
  const fileSums = Object.values(files).reduce(addCounts, { added: 0, skipped: 0 });
  if (fileSums.added !== 0 || fileSums.skipped !== 0) {
    parts.push(`Offline files: ${fileSums.added} records added, ${fileSums.skipped} skipped`);
  }
  if (result.server) {
    const totals = result.server.totals ?? {};
    parts.push(`Database: ${totals.added ?? 0} records added, ${totals.skipped ?? 0} skipped`);
    if (result.server.secrets?.skipped) parts.push('Encrypted login secrets kept (already on disk)');
    if (result.server.secrets?.applied) parts.push('Encrypted login secrets restored');
  }
  return parts.join(' · ');
}

export function countKeys(value: unknown): number {
  return value && typeof value === 'object' ? Object.keys(value).length : 0;
}
