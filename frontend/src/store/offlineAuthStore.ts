// Browser-side account records kept inside the offline store. Nothing in
// this system creates them; they arrive only through a restored backup. The
// back end's accounts and session decide who is signed in, not these.

import { clearOfflineClientSession, notifyOfflineAuthChanged } from '@/platform/session/sessionMirror';
import { OfflineStore } from './offlineStore';

export const SESSION_MAX_AGE_MS = 86_400_000;

export interface OfflineAccount {
  id: string;
  username?: string;
  email?: string;
  passwordHash?: string;
  firstName?: string;
  lastName?: string;
  companyId?: string;
  metadata?: Record<string, unknown>;
  createdAt?: number;
  [key: string]: unknown;
}

interface BrowserSession {
  userId: string;
  email: string;
  timestamp: number;
}

export async function getUsers(): Promise<OfflineAccount[]> {
  const fromFile = await OfflineStore.loadFromFile<unknown>('users.json');
  if (Array.isArray(fromFile)) return fromFile as OfflineAccount[];
  const fromEntry = await OfflineStore.get<unknown>('offline_users');
  return Array.isArray(fromEntry) ? (fromEntry as OfflineAccount[]) : [];
}

export const listUsers = getUsers;

async function readSession(): Promise<BrowserSession | null> {
  const entry = await OfflineStore.get<BrowserSession>('offline_auth');
  if (entry) return entry;
  return OfflineStore.loadFromFile<BrowserSession>('session.json');
}

export async function logout(): Promise<void> {
  await OfflineStore.delete('offline_auth');
  await OfflineStore.deleteFile('session.json');
  await OfflineStore.deleteFile('secrets/login-details.enc.json');
  clearOfflineClientSession();
  notifyOfflineAuthChanged();
}

export async function getCurrentSession(now: number = Date.now()): Promise<{ userId: string; email: string } | null> {
  const session = await readSession();
  if (!session || typeof session !== 'object') return null;
  if (now - Number(session.timestamp) > SESSION_MAX_AGE_MS) {
    await logout();
    return null;
  }
  return { userId: session.userId, email: session.email };
}

export async function getCurrentUser(): Promise<OfflineAccount | null> {
  const session = await getCurrentSession();
  if (!session) return null;
  const users = await getUsers();
  return users.find((u) => u.id === session.userId) ?? null;
}

export async function updateUser(id: string, patch: Record<string, unknown>): Promise<OfflineAccount> {
  const users = await getUsers();
  const index = users.findIndex((u) => u.id === id);
  if (index < 0) throw new Error('User not found');
  const updated = { ...users[index], ...patch } as OfflineAccount;
  const next = users.map((u, i) => (i === index ? updated : u));
  await OfflineStore.set('offline_users', next);
  await OfflineStore.saveToFile('users.json', next);
  return updated;
}

export const OfflineAuthStore = { getCurrentSession, getCurrentUser, getUsers, listUsers, updateUser, logout };
