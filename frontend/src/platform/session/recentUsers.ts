// The users recently signed in on this device, most recent first.

export const RECENT_USERS_KEY = 'vk_recent_user_ids';
export const MAX_RECENT_USERS = 8;

export function getRecentUserIds(): string[] {
  try {
    const raw = window.localStorage.getItem(RECENT_USERS_KEY);
    if (raw === null) return [];
    const parsed: unknown = JSON.parse(raw);
    if (!Array.isArray(parsed)) return [];
    return parsed.filter((id): id is string => typeof id === 'string');
  } catch {
    return [];
  }
}

export function rememberRecentUserId(id: string): void {
  const ids = [id, ...getRecentUserIds().filter((known) => known !== id)].slice(0, MAX_RECENT_USERS);
  try {
    window.localStorage.setItem(RECENT_USERS_KEY, JSON.stringify(ids));
  } catch (err) {
    console.warn('could not remember the recent user', err);
  }
}

export const AVATAR_COLORS = [
  '#1565c0',
  '#2e7d32',
  '#6a1b9a',
  '#c62828',
  '#ef6c00',
  '#00838f',
  '#4527a0',
  '#ad1457',
] as const;

/** A stable colour per text (the pages pass the user id). */
export function avatarColor(text: string): string {
  let h = 0;
  for (let i = 0; i < text.length; i += 1) h = (h + text.charCodeAt(i) * (i + 1)) % 1000;
  return AVATAR_COLORS[h % AVATAR_COLORS.length];
}
