// Small sign-in operations, each calling one "auth_" command. These commands
// answer with a bare value and reject with a bare error text.

import {
  getCurrentAuthUser,
  listCompanies,
  listPublicProfiles,
  login,
  logout,
  registerJoinAccount,
  registerOwnerAccount,
} from '@/platform/services/auth';
import { clearOfflineClientSession, notifyOfflineAuthChanged } from './sessionMirror';
import type { AccountRecord, AuthResult, AuthUser, CompanySummary, PublicProfile, SessionUser } from './types';

/** The account in the front end's fixed field order, without its digest. */
export function accountRecordOf(user: AuthUser): AccountRecord {
  return {
    id: user.id,
    username: user.username,
    email: user.email,
    passwordHash: '',
    firstName: user.firstName,
    lastName: user.lastName,
    companyId: user.companyId,
    metadata: user.metadata,
    createdAt: user.createdAt,
  };
}

async function currentUser(): Promise<AuthResult | null> {
  return (await getCurrentAuthUser()) as unknown as AuthResult | null;
}

export async function fetchSessionUser(): Promise<SessionUser | null> {
  const reply = await currentUser();
  return reply ? reply.sessionUser : null;
}

export async function fetchCurrentUser(): Promise<AccountRecord | null> {
  const reply = await currentUser();
  return reply ? accountRecordOf(reply.user) : null;
}

export function fetchPublicProfiles(): Promise<PublicProfile[]> {
  return listPublicProfiles() as unknown as Promise<PublicProfile[]>;
}

export function fetchCompanies(): Promise<CompanySummary[]> {
  return listCompanies() as unknown as Promise<CompanySummary[]>;
}

export async function signIn(identifier: string, password: string): Promise<AccountRecord | null> {
  try {
    const reply = (await login(identifier, password)) as unknown as AuthResult | null;
    return reply ? accountRecordOf(reply.user) : null;
  } catch {
    return null;
  }
}

export interface RegisterInput {
  email: string;
  password: string;
  username?: string;
  firstName?: string;
  lastName?: string;
  companyName?: string;
  companyId?: string;
  ownerId?: string;
}

export async function registerOwner(input: RegisterInput): Promise<AccountRecord> {
  const reply = (await registerOwnerAccount({ ...input, companyName: input.companyName ?? '' })) as unknown as AuthResult;
  return accountRecordOf(reply.user);
}

export async function registerJoin(input: RegisterInput): Promise<AccountRecord> {
  const reply = (await registerJoinAccount({
    ...input,
    companyId: input.companyId ?? '',
    companyName: input.companyName ?? '',
    ownerId: input.ownerId ?? '',
  })) as unknown as AuthResult;
  return accountRecordOf(reply.user);
}

/** A failing sign-out reaches the caller and clears nothing. */
export async function signOut(): Promise<void> {
  await logout();
  clearOfflineClientSession();
  notifyOfflineAuthChanged();
}
