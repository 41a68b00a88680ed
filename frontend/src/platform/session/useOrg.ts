import { useAuth } from './AuthProvider';
import type { SessionUser } from './types';

export interface SignedInOrg {
  /** The company of the signed-in user (its public metadata's companyId), undefined without one. */
  orgId: string | undefined;
  /** Whether the session has been read. */
  isLoaded: boolean;
  /** The signed-in user's id, the empty text when signed out: loads keyed on it start over for another user. */
  userKey: string;
  user: SessionUser | null;
}

/** The signed-in user's organisation: the one hook every page reads it through. */
export function useOrg(): SignedInOrg {
  const { user, isLoaded } = useAuth();
  const id = user?.publicMetadata?.companyId;
  return { orgId: typeof id === 'string' && id !== '' ? id : undefined, isLoaded, userKey: user?.id ?? '', user: user ?? null };
}
