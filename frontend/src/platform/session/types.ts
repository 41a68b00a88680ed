// Shapes of the sign-in data the back end hands to the front end.

export interface EmailAddress {
  emailAddress: string;
}

export interface SessionUserMetadata {
  role?: string;
  allowedModules?: string[];
  companyOwnerId?: string;
  companyId?: string;
  pendingCompanyId?: string;
  companyName?: string;
  [key: string]: unknown;
}

export interface SessionUser {
  id: string;
  fullName?: string;
  firstName?: string;
  imageUrl?: string;
  emailAddresses?: EmailAddress[];
  publicMetadata?: SessionUserMetadata;
  [key: string]: unknown;
}

/** A local account as the front end holds it; never carries a password digest. */
export interface AccountRecord {
  id: string;
  username?: string;
  email: string;
  passwordHash: '';
  firstName?: string;
  lastName?: string;
  companyId?: string;
  metadata?: Record<string, unknown>;
  createdAt?: number;
}

export interface AuthUser {
  id: string;
  username?: string;
  email: string;
  firstName?: string;
  lastName?: string;
  companyId?: string;
  metadata?: Record<string, unknown>;
  createdAt?: number;
}

export interface AuthResult {
  user: AuthUser;
  sessionUser: SessionUser;
}

export interface PublicProfile {
  id: string;
  email: string;
  username?: string;
  firstName?: string;
  lastName?: string;
  companyId?: string;
  companyName?: string;
  displayName: string;
  initials: string;
  loginIdentifier: string;
}

export interface CompanySummary {
  id: string;
  name: string;
  createdByUserId: string;
}

export interface AuthState {
  isLoaded: boolean;
  isSignedIn: boolean;
  user: SessionUser | null;
}

export const INITIAL_AUTH_STATE: AuthState = { isLoaded: false, isSignedIn: false, user: null };
export const SIGNED_OUT_STATE: AuthState = { isLoaded: true, isSignedIn: false, user: null };
