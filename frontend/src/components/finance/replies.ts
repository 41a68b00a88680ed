// Readings of the finance screens' replies.

export type Rec = Record<string, unknown>;

/** The list of a successful reply (empty without data), or null for a failed one. */
export function listOf(reply: unknown): Rec[] | null {
  const r = reply as { success?: boolean; data?: unknown } | null;
  if (!r || r.success !== true) return null;
  return Array.isArray(r.data) ? (r.data as Rec[]) : [];
}

/** The object of a successful reply, null for a failed one or one without data. */
export function dataOf(reply: unknown): Rec | null {
  const r = reply as { success?: boolean; data?: unknown } | null;
  if (!r || r.success !== true || !r.data || typeof r.data !== 'object') return null;
  return r.data as Rec;
}

export const textOf = (v: unknown): string => (v === null || v === undefined ? '' : String(v));
