export { AuthProvider, useAuth, reloadAuth, type UseAuth, type AuthUserWithReload } from './AuthProvider';
export * from './facade';
export * from './sessionMirror';
export * from './recentUsers';
export * from './types';
export * from './useOrg';
