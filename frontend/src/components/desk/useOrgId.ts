import { useAuth } from '@/app/auth';
import { orgIdOf } from './common';

/** The signed-in user's organisation id (empty without one) and the user. */
export function useOrgId() {
  const auth = useAuth();
  return { orgId: orgIdOf(auth.user), user: auth.user };
}
