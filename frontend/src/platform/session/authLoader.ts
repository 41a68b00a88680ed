// One load of the sign-in state, and the rule that only the latest started
// load may set it. A load that fails counts as signed out, so no page waits
// for ever.

import { SIGNED_OUT_STATE, type AccountRecord, type AuthState, type SessionUser } from './types';

export interface AuthSources {
  fetchSessionUser: () => Promise<SessionUser | null>;
  fetchCurrentUser: () => Promise<AccountRecord | null>;
  writeMirror: (account: AccountRecord) => void;
  clearMirror: () => void;
}

export async function loadAuthState(sources: AuthSources): Promise<AuthState> {
  try {
    const user = await sources.fetchSessionUser();
    if (user) {
      const account = await sources.fetchCurrentUser();
      if (account) sources.writeMirror(account);
      return { isLoaded: true, isSignedIn: true, user };
    }
  } catch (err) {
    console.error('sign-in state could not be loaded', err);
  }
  sources.clearMirror();
  return SIGNED_OUT_STATE;
}

/**
 * Starts loads and hands a result on only when no later load was started
 * since, and only while the owner is still active.
 */
export function createLatestLoader(load: () => Promise<AuthState>, apply: (state: AuthState) => void) {
  let latest = 0;
  let active = true;
  return {
    start(): Promise<void> {
      latest += 1;
      const ticket = latest;
      return load().then((state) => {
        if (active && ticket === latest) apply(state);
      });
    },
    stop(): void {
      active = false;
    },
  };
}
