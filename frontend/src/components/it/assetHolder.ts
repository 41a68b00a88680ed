// Who holds an asset: the member whose id the asset's `assignedToUserId` names.
import { getUserDisplayName } from '@/components/people/displayName';
import { type Rec as Doc } from '@/platform/bridge/replies';

export interface Holder {
  id: string;
  name: string;
}

/** An id as text: a text, or the text under "$oid". */
export function idOf(v: unknown): string {
  if (typeof v === 'string') return v;
  if (v && typeof v === 'object' && typeof (v as Doc).$oid === 'string') return (v as Doc).$oid as string;
  return '';
}

/** The ids a users entry answers to. */
const idsOf = (m: Doc) => [idOf(m.id), idOf(m.clerkId), idOf(m._id)].filter(Boolean);

/** The organisation's members as choices for an assignment, by name. */
export function holderChoices(members: readonly Doc[]): Holder[] {
  return members
    .map((m) => ({ id: idsOf(m)[0] ?? '', name: getUserDisplayName(m) }))
    .filter((h) => h.id !== '')
    .sort((a, b) => a.name.localeCompare(b.name));
}

/** The holder's name; the id itself for a holder no longer among the members; null for an unassigned asset. */
export function holderName(asset: Doc, members: readonly Doc[]): string | null {
  const id = idOf(asset.assignedToUserId);
  if (!id) return null;
  const member = members.find((m) => idsOf(m).includes(id));
  return member ? getUserDisplayName(member) : id;
}
