import { createContext, useContext, useMemo, type ReactNode } from 'react';
import { useAuth } from '@/platform/session';
import { accessValuesFromUser, buildModuleAccess, mergeAccessValues, type AccessValues, type ModuleAccess } from './rules';

const SeedContext = createContext<AccessValues>({});

/** Hands the seed to every page below; it changes only when one of its fields does. */
export function ModuleAccessProvider({ seed, children }: { seed: AccessValues; children: ReactNode }) {
  const { role, allowedModules, userId, orgOwnerId, companyId } = seed;
  const modulesKey = JSON.stringify(allowedModules ?? null);
  const stable = useMemo(
    () => ({ role, allowedModules, userId, orgOwnerId, companyId }),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [role, modulesKey, userId, orgOwnerId, companyId],
  );
  return <SeedContext.Provider value={stable}>{children}</SeedContext.Provider>;
}

export interface CurrentModuleAccess extends ModuleAccess {
  isLoaded: boolean;
  isReady: boolean;
  isSignedIn: boolean;
}

/** The access values of the signed-in user, merged over the nearest seed. */
export function useCurrentModuleAccess(): CurrentModuleAccess {
  const auth = useAuth();
  const seed = useContext(SeedContext);
  const user = auth.user;
  return useMemo(() => {
    const values = mergeAccessValues(accessValuesFromUser(user), seed);
    const access = buildModuleAccess(values);
    const isReady = typeof values.userId === 'string' && values.userId !== '';
    return { ...access, isLoaded: auth.isLoaded, isReady, isSignedIn: auth.isSignedIn ?? isReady };
  }, [user, seed, auth.isLoaded, auth.isSignedIn]);
}

export const currentModuleAccess = useCurrentModuleAccess;
