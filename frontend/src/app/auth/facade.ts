// Small sign-in operations, each calling one "auth_" command. These commands
// answer with a bare value and reject with a bare error text.

import { invokeCommand } from '@/platform/bridge/invoke';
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

/** Leaves out the keys whose value is absent. */
function present(input: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(input)) if (value !== undefined && value !== null) out[key] = value;
  return out;
}

export async function fetchSessionUser(): Promise<SessionUser | null> {
  const reply = await invokeCommand<AuthResult | null>('auth_get_current_user');
  return reply ? reply.sessionUser : null;
}

export async function fetchCurrentUser(): Promise<AccountRecord | null> {
  const reply = await invokeCommand<AuthResult | null>('auth_get_current_user');
  return reply ? accountRecordOf(reply.user) : null;
}

export function fetchPublicProfiles(): Promise<PublicProfile[]> {
  return invokeCommand<PublicProfile[]>('auth_list_public_profiles');
}

export function fetchCompanies(): Promise<CompanySummary[]> {
  return invokeCommand<CompanySummary[]>('auth_list_companies');
}

export async function signIn(identifier: string, password: string): Promise<AccountRecord | null> {
  try {
    const reply = await invokeCommand<AuthResult>('auth_login', { identifier, password });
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
  const { email, password, username, firstName, lastName, companyName } = input;
  const reply = await invokeCommand<AuthResult>(
    'auth_register_owner',
    present({ email, password, username, firstName, lastName, companyName }),
  );
  return accountRecordOf(reply.user);
}

export async function registerJoin(input: RegisterInput): Promise<AccountRecord> {
  const { email, password, username, firstName, lastName, companyId, companyName, ownerId } = input;
  const reply = await invokeCommand<AuthResult>(
    'auth_register_join',
    present({ email, password, username, firstName, lastName, companyId, companyName, ownerId }),
  );
  return accountRecordOf(reply.user);
}

/** A failing sign-out reaches the caller and clears nothing. */
export async function signOut(): Promise<void> {
  await invokeCommand('auth_logout');
  clearOfflineClientSession();
  notifyOfflineAuthChanged();
}
