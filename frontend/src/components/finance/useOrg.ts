import { useAuth } from '@/app/auth';

/** The signed-in user's company, or undefined before sign-in finishes. */
export function useOrg(): { orgId: string | undefined; isLoaded: boolean; userKey: string } {
  const { user, isLoaded } = useAuth();
  const id = user?.publicMetadata?.companyId;
  return { orgId: typeof id === 'string' && id !== '' ? id : undefined, isLoaded, userKey: user?.id ?? '' };
}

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
