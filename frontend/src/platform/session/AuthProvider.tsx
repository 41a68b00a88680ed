import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { fetchCurrentUser, fetchSessionUser } from './facade';
import { createLatestLoader, loadAuthState } from './authLoader';
import { AUTH_CHANGED_EVENT, clearOfflineClientSession, notifyOfflineAuthChanged, writeOfflineClientSession } from './sessionMirror';
import { INITIAL_AUTH_STATE, type AuthState, type SessionUser } from './types';

const AuthContext = createContext<AuthState>(INITIAL_AUTH_STATE);

const sources = {
  fetchSessionUser,
  fetchCurrentUser,
  writeMirror: writeOfflineClientSession,
  clearMirror: clearOfflineClientSession,
};

/** Loads the sign-in state at mount and at every "offline-auth-changed". */
export function AuthProvider({ children }: { children: ReactNode }) {
  const [state, setState] = useState<AuthState>(INITIAL_AUTH_STATE);
  useEffect(() => {
    const loader = createLatestLoader(() => loadAuthState(sources), setState);
    const onChange = () => void loader.start();
    window.addEventListener(AUTH_CHANGED_EVENT, onChange);
    void loader.start();
    return () => {
      loader.stop();
      window.removeEventListener(AUTH_CHANGED_EVENT, onChange);
    };
  }, []);
  return <AuthContext.Provider value={state}>{children}</AuthContext.Provider>;
}

export type AuthUserWithReload = SessionUser & { reload: () => Promise<void> };

export interface UseAuth {
  isLoaded: boolean;
  isSignedIn: boolean;
  user: AuthUserWithReload | null;
  reload: () => Promise<void>;
}

/** Fires the change event and yields one timer turn; does not wait for the load. */
export function reloadAuth(): Promise<void> {
  notifyOfflineAuthChanged();
  return new Promise((resolve) => setTimeout(resolve, 0));
}

export function useAuth(): UseAuth {
  const state = useContext(AuthContext);
  const reload = useCallback(reloadAuth, []);
  const user = useMemo(() => (state.user ? { ...state.user, reload } : null), [state.user, reload]);
  return { isLoaded: state.isLoaded, isSignedIn: state.isSignedIn, user, reload };
}
