// State and actions of the sign-in panel: the profile picker, the password
// and manual views and the account-creation view.

import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import {
  AUTH_CHANGED_EVENT,
  fetchCompanies,
  fetchCurrentUser,
  fetchPublicProfiles,
  getRecentUserIds,
  registerJoin,
  registerOwner,
  rememberRecentUserId,
  signIn,
  writeOfflineClientSessionAndNotify,
  type AccountRecord,
  type CompanySummary,
  type PublicProfile,
} from '@/platform/session';
import { orderProfiles } from './profileOrder';

export type PanelView = 'welcome' | 'password' | 'manual' | 'register';
export type SetupMode = 'create' | 'join';

export interface AuthPanelOptions {
  initialMode?: 'login' | 'register';
  registerOnly?: boolean;
}

const LOAD_CAP_MS = 6000;

function messageOf(err: unknown): string | null {
  if (typeof err === 'string') return err.trim() || null;
  if (err instanceof Error && err.message) return err.message;
  if (err && typeof err === 'object' && typeof (err as { message?: unknown }).message === 'string') {
    return (err as { message: string }).message || null;
  }
  return null;
}

const trimmedOrAbsent = (text: string) => (text.trim() === '' ? undefined : text.trim());

export function useAuthPanel({ initialMode = 'login', registerOnly = false }: AuthPanelOptions) {
  const navigate = useNavigate();
  const [view, setView] = useState<PanelView>(registerOnly || initialMode === 'register' ? 'register' : 'welcome');
  const [profiles, setProfiles] = useState<PublicProfile[]>([]);
  const [picked, setPicked] = useState<PublicProfile | null>(null);
  const [currentUserId, setCurrentUserId] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [identifier, setIdentifier] = useState('');
  const [password, setPassword] = useState('');
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  const [busy, setBusy] = useState(false);
  const [setupMode, setSetupMode] = useState<SetupMode>('create');
  const [username, setUsername] = useState('');
  const [firstName, setFirstName] = useState('');
  const [lastName, setLastName] = useState('');
  const [companyName, setCompanyName] = useState('');
  const [companies, setCompanies] = useState<CompanySummary[]>([]);
  const [hasCompanies, setHasCompanies] = useState(false);
  const [pickedCompany, setPickedCompany] = useState<CompanySummary | null>(null);
  const mounted = useRef(true);

  const loadCompanies = useCallback(async () => {
    try {
      const list = await fetchCompanies();
      if (!mounted.current) return;
      setCompanies(list);
      setHasCompanies(list.length > 0);
    } catch {
      if (!mounted.current) return;
      setCompanies([]);
      setHasCompanies(false);
    }
  }, []);

  const load = useCallback(async () => {
    try {
      const [list, account] = await Promise.all([fetchPublicProfiles(), fetchCurrentUser()]);
      if (!mounted.current) return;
      setProfiles(Array.isArray(list) ? list : []);
      setCurrentUserId(account?.id ?? null);
      if (registerOnly) {
        setView('register');
        setSetupMode('create');
        void loadCompanies();
      } else if (list.length === 0 || initialMode === 'login') {
        setView('welcome');
      }
    } catch {
      if (!mounted.current) return;
      setProfiles([]);
      setCurrentUserId(null);
      if (!registerOnly) setView('welcome');
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, [initialMode, registerOnly, loadCompanies]);

  useEffect(() => {
    mounted.current = true;
    const cap = setTimeout(() => setLoading(false), LOAD_CAP_MS);
    void load().finally(() => clearTimeout(cap));
    const onChange = () => void load();
    window.addEventListener(AUTH_CHANGED_EVENT, onChange);
    return () => {
      mounted.current = false;
      clearTimeout(cap);
      window.removeEventListener(AUTH_CHANGED_EVENT, onChange);
    };
  }, [load]);

  const recentIds = getRecentUserIds();
  const orderedProfiles = orderProfiles(profiles, recentIds);

  const backToProfiles = () => {
    setPicked(null);
    setPassword('');
    setError('');
    setView('welcome');
  };

  const pickProfile = (profile: PublicProfile) => {
    setPicked(profile);
    setPassword('');
    setError('');
    setView('password');
  };

  const openRegister = () => {
    setError('');
    setSuccess('');
    setLoading(false);
    setView('register');
    void loadCompanies();
  };

  const openManual = () => {
    setLoading(false);
    setIdentifier('');
    setPassword('');
    setError('');
    setView('manual');
  };

  const finishSignIn = (account: AccountRecord) => {
    rememberRecentUserId(account.id);
    writeOfflineClientSessionAndNotify(account);
    navigate('/dashboard');
  };

  const submitSignIn = async (loginIdentifier: string) => {
    setError('');
    setBusy(true);
    try {
      const account = await signIn(loginIdentifier, password);
      if (account) finishSignIn(account);
      else setError('Incorrect password. Try again.');
    } catch (err) {
      setError(`Login failed: ${messageOf(err) ?? String(err)}`);
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const submitRegister = async () => {
    setError('');
    setSuccess('');
    setBusy(true);
    try {
      const base = {
        email: identifier,
        password,
        username: trimmedOrAbsent(username),
        firstName: trimmedOrAbsent(firstName),
        lastName: trimmedOrAbsent(lastName),
      };
      let account: AccountRecord;
      if (setupMode === 'create') {
        if (companyName.trim() === '') {
          setError('Company name is required');
          return;
        }
        account = await registerOwner({ ...base, companyName: companyName.trim() });
      } else {
        if (!pickedCompany) {
          setError('Select a company to join');
          return;
        }
        account = await registerJoin({
          ...base,
          companyId: pickedCompany.id,
          companyName: pickedCompany.name,
          ownerId: pickedCompany.createdByUserId,
        });
      }
      rememberRecentUserId(account.id);
      writeOfflineClientSessionAndNotify(account);
      setSuccess('Account created successfully.');
      navigate('/dashboard');
    } catch (err) {
      setError(messageOf(err) ?? 'Registration failed');
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  return {
    registerOnly,
    view,
    loading,
    profiles: orderedProfiles,
    recentIds,
    currentUserId,
    picked,
    busy,
    error,
    setError,
    success,
    setSuccess,
    identifier,
    setIdentifier,
    password,
    setPassword,
    setupMode,
    setSetupMode,
    username,
    setUsername,
    firstName,
    setFirstName,
    lastName,
    setLastName,
    companyName,
    setCompanyName,
    companies,
    hasCompanies,
    pickedCompany,
    setPickedCompany,
    backToProfiles,
    pickProfile,
    openRegister,
    openManual,
    submitSignIn,
    submitRegister,
  };
}

export type AuthPanelModel = ReturnType<typeof useAuthPanel>;
