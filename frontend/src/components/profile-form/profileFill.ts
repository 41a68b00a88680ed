// Filling the profile form from its sources, first non-empty wins.

export interface ProfileRecord {
  id: string;
  email: string;
  firstName: string;
  lastName: string;
  username: string;
  phone: string;
  imageUrl: string;
  role?: string;
  companyId?: string;
  companyName?: string;
}

export const EMPTY_PROFILE: ProfileRecord = { id: '', email: '', firstName: '', lastName: '', username: '', phone: '', imageUrl: '' };

type Source = Record<string, unknown> | null | undefined;

const text = (v: unknown): string | undefined => (typeof v === 'string' && v !== '' ? v : undefined);
const first = (...values: unknown[]) => values.map(text).find((v) => v !== undefined);

/** P: the back end's profile, B: the browser account, S: the signed-in user. */
export function fillProfile(p: Source, b: Source, s: Source): ProfileRecord {
  const m = (b?.metadata && typeof b.metadata === 'object' ? b.metadata : {}) as Record<string, unknown>;
  const sm = (s?.publicMetadata && typeof s.publicMetadata === 'object' ? s.publicMetadata : {}) as Record<string, unknown>;
  return {
    id: first(p?.id, b?.id, s?.id) ?? '',
    email: first(p?.email, b?.email) ?? '',
    firstName: first(p?.firstName, b?.firstName) ?? '',
    lastName: first(p?.lastName, b?.lastName) ?? '',
    username: first(p?.username, b?.username) ?? '',
    phone: first(p?.phone, m.phone) ?? '',
    imageUrl: first(p?.imageUrl, m.imageUrl) ?? '',
    role: first(p?.role, m.role, sm.role),
    companyId: first(p?.companyId, b?.companyId, sm.companyId),
    companyName: first(p?.companyName, m.companyName, sm.companyName),
  };
}
