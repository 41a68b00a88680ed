// The order and badges of the profile picker.

import type { PublicProfile } from '@/platform/session/types';

const NOT_RECENT = 999;

/** Recently signed-in users first, in the order they last signed in; the rest by name. */
export function orderProfiles(profiles: PublicProfile[], recentIds: string[]): PublicProfile[] {
  const rank = (p: PublicProfile) => {
    const at = recentIds.indexOf(p.id);
    return at < 0 ? NOT_RECENT : at;
  };
  return [...profiles].sort((a, b) => rank(a) - rank(b) || a.displayName.localeCompare(b.displayName));
}

export function profileBadge(
  profile: PublicProfile,
  currentUserId: string | null,
  recentIds: string[],
): 'Last active' | 'Recent' | null {
  if (currentUserId !== null && profile.id === currentUserId) return 'Last active';
  if (recentIds.length > 0 && profile.id === recentIds[0]) return 'Recent';
  return null;
}
