// A copy of the signed-in user in the web view's own storage. It is written
// and cleared after the back end answers and nothing reads it back: the back
// end alone decides who is signed in.

import type { AccountRecord } from './types';

export const AUTH_CHANGED_EVENT = 'offline-auth-changed';
const USER_COPY_KEY = 'offline_user';
const COOKIE_MAX_AGE = 86400;

const nonEmptyText = (value: unknown): value is string => typeof value === 'string' && value !== '';

/** The cookie form of the account: absent fields are left out of the JSON. */
export function clientProfileOf(account: AccountRecord): Record<string, unknown> {
  const m = (account.metadata ?? {}) as Record<string, unknown>;
  return {
    id: account.id,
    email: account.email,
    firstName: account.firstName,
    lastName: account.lastName,
    username: nonEmptyText(account.username) ? account.username : m.username,
    phone: m.phone,
    role: m.role,
    companyId: nonEmptyText(account.companyId) ? account.companyId : m.companyId,
    companyName: m.companyName,
    companyOwnerId: m.companyOwnerId,
    allowedModules: m.allowedModules,
    onCompleteSetup: m.onCompleteSetup,
    imageUrl: m.imageUrl,
  };
}

export function writeOfflineClientSession(account: AccountRecord): void {
  try {
    window.sessionStorage.setItem(USER_COPY_KEY, JSON.stringify(account));
  } catch {
    // a full or unavailable session storage does not stop the cookies
  }
  const profile = encodeURIComponent(JSON.stringify(clientProfileOf(account)));
  document.cookie = `offline_session=1; path=/; max-age=${COOKIE_MAX_AGE}; samesite=lax`;
  document.cookie = `offline_profile=${profile}; path=/; max-age=${COOKIE_MAX_AGE}; samesite=lax`;
}

export function clearOfflineClientSession(): void {
  try {
    window.sessionStorage.removeItem(USER_COPY_KEY);
  } catch {
    // ignored, as when writing
  }
  document.cookie = 'offline_profile=; path=/; max-age=0';
  document.cookie = 'offline_session=; path=/; max-age=0; samesite=lax';
}

export function notifyOfflineAuthChanged(): void {
  window.dispatchEvent(new Event(AUTH_CHANGED_EVENT));
}

export function writeOfflineClientSessionAndNotify(account: AccountRecord): void {
  writeOfflineClientSession(account);
  notifyOfflineAuthChanged();
}

/** The profile page's name for the same step. */
export const publishSignedInUser = writeOfflineClientSessionAndNotify;
