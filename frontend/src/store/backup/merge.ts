// Merging a backup into what is stored, never overwriting: stored records
// stay, archived ones are added only when their identity is new.

import { recordIdText } from '../recordId';

export interface MergeCounts {
  added: number;
  skipped: number;
}

type Json = unknown;

const isPlainObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/**
 * Text of one identity candidate: strings and numbers as they read, an
 * object holding a string "$oid" as that id; anything else has no text.
 */
function candidateText(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' || typeof value === 'bigint' || typeof value === 'boolean') return String(value).trim();
  return recordIdText(value)?.trim() ?? '';
}

const present = (v: unknown) => v !== undefined && v !== null;

/** The identity of a record, or null when it has none. */
export function recordIdentity(record: unknown): string | null {
  if (!isPlainObject(record)) return null;
  const r = record;
  const lower = (v: unknown) => candidateText(v).toLowerCase();
  const candidates: Array<() => string> = [
    () => candidateText(r._id),
    () => candidateText(r.id),
    () => candidateText(r.invoiceId),
    () => candidateText(r.orderId),
    () => candidateText(r.orderNumber),
    () => candidateText(r.poNumber),
    () => (present(r.sku) && present(r.orgId) ? `${candidateText(r.orgId)}:${candidateText(r.sku)}` : ''),
    () => candidateText(r.clerkId),
    () => (present(r.email) && present(r.orgId) ? `${candidateText(r.orgId)}:${lower(r.email)}` : ''),
    () => (present(r.email) ? `email:${lower(r.email)}` : ''),
    () => (present(r.username) ? `user:${lower(r.username)}` : ''),
  ];
  for (const candidate of candidates) {
    const text = candidate().trim();
    if (text !== '') return text;
  }
  return null;
}

const keyOf = (record: unknown) => recordIdentity(record) ?? JSON.stringify(record);

export function mergeBackupValue(stored: Json, archived: Json): { value: Json; counts: MergeCounts } {
  if (stored === undefined || stored === null) {
    return { value: archived, counts: { added: Array.isArray(archived) ? archived.length : 1, skipped: 0 } };
  }
  if (Array.isArray(stored) && Array.isArray(archived)) {
    const known = new Set(stored.map(keyOf));
    const merged = [...stored];
    const counts = { added: 0, skipped: 0 };
    for (const record of archived) {
      const key = keyOf(record);
      if (known.has(key)) {
        counts.skipped += 1;
      } else {
        known.add(key);
        merged.push(record);
        counts.added += 1;
      }
    }
    return { value: merged, counts };
  }
  if (isPlainObject(stored) && isPlainObject(archived)) {
    const merged: Record<string, unknown> = { ...stored };
    const counts = { added: 0, skipped: 0 };
    for (const [key, value] of Object.entries(archived)) {
      if (Object.prototype.hasOwnProperty.call(stored, key)) {
        counts.skipped += 1;
      } else {
        merged[key] = value;
        counts.added += 1;
      }
    }
    return { value: merged, counts };
  }
  return { value: stored, counts: { added: 0, skipped: 1 } };
}
