// Sign-in service: the device's local accounts and the stored session. These
// commands reply with bare values (no envelope) and reject with a bare text,
// except the two owner-only account commands, which use the envelope.
import { command, type Doc, type Envelope } from "../bridge/command";
import { compact } from "../bridge/envelope";

/** What sign-in, registration and the current-user query answer. */
export interface AuthResult {
  user: Doc;
  sessionUser: Doc;
}

export interface RegisterOwnerInput {
  email: string;
  password: string;
  companyName: string;
  username?: string | null;
  firstName?: string | null;
  lastName?: string | null;
}

export interface RegisterJoinInput {
  email: string;
  password: string;
  companyId: string;
  companyName: string;
  ownerId: string;
  username?: string | null;
  firstName?: string | null;
  lastName?: string | null;
}

export const authCommands = {
  getCurrentUser: command<Record<string, never>, AuthResult | null>("auth_get_current_user"),
  login: command<{ identifier: string; password: string }, AuthResult>("auth_login"),
  logout: command<Record<string, never>, null>("auth_logout"),
  registerOwner: command<Partial<RegisterOwnerInput>, AuthResult>("auth_register_owner"),
  registerJoin: command<Partial<RegisterJoinInput>, AuthResult>("auth_register_join"),
  hasUsers: command<Record<string, never>, boolean>("auth_has_users"),
  listPublicProfiles: command<Record<string, never>, Doc[]>("auth_list_public_profiles"),
  listCompanies: command<Record<string, never>, Doc[]>("auth_list_companies"),
  listOfflineUsers: command<Record<string, never>, Doc[]>("auth_list_offline_users"),
  deleteOfflineUser: command<{ userId: string }, Envelope<null>>("auth_delete_offline_user"),
};

// Input keys whose value is absent are not sent.
const given = <T extends object>(input: T) =>
  compact(Object.fromEntries(Object.entries(input).map(([k, v]) => [k, v ?? undefined])));

export const getCurrentAuthUser = () => authCommands.getCurrentUser({});
export const login = (identifier: string, password: string) => authCommands.login({ identifier, password });
export const logout = () => authCommands.logout({});
export const registerOwnerAccount = (input: RegisterOwnerInput) =>
  authCommands.registerOwner(
    given({
      email: input.email,
      password: input.password,
      username: input.username,
      firstName: input.firstName,
      lastName: input.lastName,
      companyName: input.companyName,
    }),
  );
export const registerJoinAccount = (input: RegisterJoinInput) =>
  authCommands.registerJoin(
    given({
      email: input.email,
      password: input.password,
      username: input.username,
      firstName: input.firstName,
      lastName: input.lastName,
      companyId: input.companyId,
      companyName: input.companyName,
      ownerId: input.ownerId,
    }),
  );
export const hasUsers = () => authCommands.hasUsers({});
export const listPublicProfiles = () => authCommands.listPublicProfiles({});
export const listCompanies = () => authCommands.listCompanies({});
export const listOfflineUsers = () => authCommands.listOfflineUsers({});
export const deleteOfflineUser = (userId: string) => authCommands.deleteOfflineUser({ userId });
