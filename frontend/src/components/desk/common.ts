// What the service-desk pages share: record field readers, status texts and
// the display name of a member record.

export type Doc = Record<string, unknown>;

/** A text member, or the empty text when it is missing or not a text. */
export const textOf = (v: unknown): string => (typeof v === 'string' ? v : '');

/** A value as text: missing or null is empty, a text itself, anything else String(). */
export function asText(v: unknown): string {
  if (v === undefined || v === null) return '';
  return typeof v === 'string' ? v : String(v);
}

/** A number member, 0 when missing or not a finite number. */
export function numOf(v: unknown): number {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? n : 0;
}

export const listOf = (v: unknown): unknown[] => (Array.isArray(v) ? v : []);
export const docsOf = (v: unknown): Doc[] =>
  listOf(v).filter((d): d is Doc => typeof d === 'object' && d !== null && !Array.isArray(d));

/** The data of an envelope with success true, else null. */
export function dataOf<T>(reply: { success?: boolean; data?: T } | null | undefined): T | null {
  return reply && reply.success === true && reply.data !== undefined && reply.data !== null ? reply.data : null;
}

/** A status text with its first underscore as a blank, upper-cased; the fallback when empty. */
export function statusChipLabel(status: unknown, fallback: string): string {
  const s = textOf(status);
  return s ? s.replace('_', ' ').toUpperCase() : fallback;
}

/** The date of a time text in the user's locale, or the fallback when it does not read. */
export function localDate(v: unknown, fallback = ''): string {
  if (typeof v !== 'string' && typeof v !== 'number') return fallback;
  const d = new Date(v);
  return Number.isNaN(d.getTime()) ? fallback : d.toLocaleDateString();
}

const usable = (v: unknown): string | null => {
  if (typeof v !== 'string') return null;
  const t = v.trim();
  return t && t !== 'undefined' ? t : null;
};

function metadataOf(m: Doc): Doc {
  for (const key of ['metadata', 'public_metadata', 'publicMetadata']) {
    const v = m[key];
    if (v && typeof v === 'object' && !Array.isArray(v)) return v as Doc;
  }
  return {};
}

/** The display name of a member record. */
export function memberDisplayName(member: Doc): string {
  const meta = metadataOf(member);
  const pick = (key: string) => (member[key] !== undefined ? member[key] : meta[key]);
  const first = textOf(pick('firstName'));
  const last = textOf(pick('lastName'));
  const firstAddress = docsOf(member.emailAddresses)[0]?.emailAddress;
  const email = textOf(member.email) || textOf(firstAddress) || textOf(meta.email);
  const at = email.indexOf('@');
  const candidates = [
    member.fullName,
    [first, last].filter((p) => p !== '').join(' '),
    pick('username'),
    at >= 0 ? email.slice(0, at) : email,
  ];
  for (const c of candidates) {
    const u = usable(c);
    if (u) return u;
  }
  return 'Unknown User';
}

/** The id text of a member: its `_id`, else its `id`. */
export const memberId = (m: Doc): string => asText(m._id ?? m.id);
