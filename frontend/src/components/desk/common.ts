// What the service-desk pages share: status texts, dates and the display name
// of a member record.
import { asText, docsOf, textOf, type Rec as Doc } from '@/platform/bridge/replies';
import { localeText } from '@/platform/formats';

/** A status text with its first underscore as a blank, upper-cased; the fallback when empty. */
export function statusChipLabel(status: unknown, fallback: string): string {
  const s = textOf(status);
  return s ? s.replace('_', ' ').toUpperCase() : fallback;
}

/** The date of a time text in the user's locale, or the fallback when it does not read. */
export function localDate(v: unknown, fallback = ''): string {
  if (typeof v !== 'string' && typeof v !== 'number') return fallback;
  const d = new Date(v);
  return Number.isNaN(d.getTime()) ? fallback : localeText(d, undefined, {}, "date");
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

/**
 * The ids a member record answers to, the account's own first: its `id`,
 * `clerkId` and `_id` (a ticket's writer and assignee are account ids).
 */
export const memberIds = (m: Doc): string[] => [...new Set([m.id, m.clerkId, m._id].map(idText).filter(Boolean))];

/** An id as text: a text, or the text under "$oid"; empty otherwise. */
export function idText(v: unknown): string {
  if (typeof v === 'string') return v;
  if (v && typeof v === 'object' && typeof (v as Doc).$oid === 'string') return (v as Doc).$oid as string;
  return '';
}

export interface MemberChoice {
  id: string;
  name: string;
}

/** The members as choices for an assignment, by name, each under its account's id. */
export function memberChoices(members: readonly Doc[]): MemberChoice[] {
  return members
    .map((m) => ({ id: memberIds(m)[0] ?? '', name: memberDisplayName(m) }))
    .filter((c) => c.id !== '')
    .sort((a, b) => a.name.localeCompare(b.name));
}
