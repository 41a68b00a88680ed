// Which pages and modules the signed-in user may open. These rules decide
// what the front end shows; every command is still checked on the back end,
// whose table of rights the front end reads to offer only what it runs.
import { commandRefusal } from './commandRefusal';

export const MODULE_DISPLAY_NAMES: ReadonlyArray<readonly [string, string]> = [
  ['dashboard', 'Dashboard'],
  ['pos', 'POS'],
  ['cashier', 'Cashier'],
  ['finance', 'Finance & Accounting'],
  ['inventory', 'Inventory'],
  ['procurement', 'Procurement'],
  ['hr', 'HR & Payroll'],
  ['school', 'School'],
  ['tasks', 'Projects & Tasks'],
  ['crm', 'CRM & Clients'],
  ['it', 'IT & Systems'],
  ['helpdesk', 'Helpdesk & Support'],
  ['currency', 'Multi-Currency'],
  ['audit', 'Audit & Compliance'],
  ['admin', 'Administration'],
  ['reports', 'Reports & Analytics'],
  ['logs', 'Logs'],
  ['notifications', 'Notifications'],
  ['payroll', 'Payroll'],
];

export const MODULE_KEYS: readonly string[] = MODULE_DISPLAY_NAMES.map(([key]) => key);

const DISPLAY_NAME_BY_KEY = new Map(MODULE_DISPLAY_NAMES);

/** First path segment -> module key: the 19 modules plus settings and profile. */
export const MODULE_PATH_KEYS: ReadonlyMap<string, string> = new Map(
  [...MODULE_KEYS, 'settings', 'profile'].map((key) => [key, key]),
);

/** Paths under these segments are open to everybody. */
export const ALWAYS_OPEN_SEGMENTS: ReadonlySet<string> = new Set(['settings', 'profile', 'docs']);

export interface AccessValues {
  role?: string | null;
  allowedModules?: unknown;
  userId?: string | null;
  orgOwnerId?: string | null;
  companyId?: string | null;
}

export interface ModuleAccess extends AccessValues {
  isOwner: boolean;
  hasAssignedModules: boolean;
  /** null means every module (the owner). */
  effectiveModules: string[] | null;
  canAccess: (path: string) => boolean;
  canAccessModule: (key: string) => boolean;
  /** The back end's refusal of the command for this user, or null when it runs it. */
  refusalOf: (command: string) => string | null;
  /** Whether the back end runs the command for this user. */
  mayRun: (command: string) => boolean;
}

const nonEmpty = (value: unknown): value is string => typeof value === 'string' && value !== '';

export function isOrgOwner(role?: unknown, userId?: unknown, orgOwnerId?: unknown): boolean {
  if (role === 'owner') return true;
  return nonEmpty(userId) && nonEmpty(orgOwnerId) && userId === orgOwnerId;
}

function beforeQuery(path: string): string {
  const cut = path.indexOf('?');
  const base = cut < 0 ? path : path.slice(0, cut);
  return base === '' ? '/' : base;
}

function firstSegment(path: string): string {
  const rest = path.startsWith('/') ? path.slice(1) : path;
  const slash = rest.indexOf('/');
  return slash < 0 ? rest : rest.slice(0, slash);
}

export function moduleKeyForPath(path: string | null | undefined): string | null {
  const base = beforeQuery(path ?? '');
  if (base === '/' || base === '/dashboard') return 'dashboard';
  const segment = firstSegment(base);
  const key = MODULE_PATH_KEYS.get(segment);
  if (key !== undefined) return key;
  return segment === '' ? null : segment;
}

function assignedModules(allowedModules: unknown): string[] {
  if (!Array.isArray(allowedModules)) return [];
  return allowedModules.filter((m): m is string => typeof m === 'string');
}

export function effectiveModulesFor(
  role?: unknown,
  allowedModules?: unknown,
  userId?: unknown,
  orgOwnerId?: unknown,
): string[] | null {
  if (isOrgOwner(role, userId, orgOwnerId)) return null;
  const assigned = assignedModules(allowedModules);
  if (assigned.length === 0) return ['dashboard'];
  const unique = [...new Set(assigned)];
  if (!unique.includes('dashboard')) unique.push('dashboard');
  return unique;
}

function normalisePath(path: string): string {
  let base = beforeQuery(path);
  if (base.endsWith('/')) base = base.slice(0, -1);
  return base === '' ? '/' : base;
}

export function canAccessPath(
  role: unknown,
  allowedModules: unknown,
  path: string,
  userId?: unknown,
  orgOwnerId?: unknown,
): boolean {
  const effective = effectiveModulesFor(role, allowedModules, userId, orgOwnerId);
  if (effective === null) return true;
  const normal = normalisePath(path);
  if (ALWAYS_OPEN_SEGMENTS.has(firstSegment(normal))) return true;
  if (normal === '/' || normal === '/dashboard') return effective.includes('dashboard');
  const key = moduleKeyForPath(normal);
  if (key === null) return false;
  if (key === 'admin') return false; // only an owner, handled above
  return effective.includes(key);
}

export function moduleDisplayName(key: string): string {
  return DISPLAY_NAME_BY_KEY.get(key) ?? key;
}

interface UserLike {
  id?: unknown;
  publicMetadata?: Record<string, unknown> | null;
}

export function accessValuesFromUser(user: UserLike | null | undefined): AccessValues | null {
  if (!user || !nonEmpty(user.id)) return null;
  const meta = (user.publicMetadata ?? {}) as Record<string, unknown>;
  return {
    userId: user.id,
    role: meta.role as string | undefined,
    allowedModules: meta.allowedModules,
    orgOwnerId: meta.companyOwnerId as string | undefined,
    companyId: meta.companyId as string | undefined,
  };
}

const ACCESS_FIELDS = ['role', 'allowedModules', 'userId', 'orgOwnerId', 'companyId'] as const;

export function mergeAccessValues(fromUser: AccessValues | null | undefined, seed: AccessValues | null | undefined): AccessValues {
  const merged: AccessValues = {};
  for (const field of ACCESS_FIELDS) {
    const own = fromUser?.[field];
    const value = own !== undefined && own !== null ? own : seed?.[field];
    if (value !== undefined) (merged as Record<string, unknown>)[field] = value;
  }
  return merged;
}

export function buildModuleAccess(values: AccessValues): ModuleAccess {
  const { role, allowedModules, userId, orgOwnerId } = values;
  const isOwner = isOrgOwner(role, userId, orgOwnerId);
  const effective = effectiveModulesFor(role, allowedModules, userId, orgOwnerId);
  const known = typeof userId === 'string' && userId !== '';
  return {
    ...values,
    isOwner,
    hasAssignedModules: isOwner || assignedModules(allowedModules).length > 0,
    effectiveModules: effective,
    canAccess: (path) => canAccessPath(role, allowedModules, path, userId, orgOwnerId),
    canAccessModule: (key) => canAccessPath(role, allowedModules, `/${key}`, userId, orgOwnerId),
    // Who is signed in is not known yet: the back end decides.
    refusalOf: (command) => (known ? commandRefusal(command, isOwner, effective) : null),
    mayRun: (command) => !known || commandRefusal(command, isOwner, effective) === null,
  };
}
