// The rows of the local users tab: the device's sign-in profiles merged with
// the users documents of the local database, and the companies of both lists.

import { getUserDisplayName, getUserInitial } from '@/components/people/displayName';
import { recordIdText } from '@/store/recordId';
import { str, type Doc } from './adminTypes';

export interface UserRow {
  id: string;
  email: string;
  displayName: string;
  role: string;
  companyId: string;
  companyName: string;
  /** The company a person waiting to join asked for. */
  pendingCompanyId: string;
  signIn: boolean;
  database: boolean;
}

/** The rows an owner sees: the own company's people (and applicants) and those of no company. */
export function rowsOfCompany(rows: UserRow[], companyId: string | undefined): UserRow[] {
  return rows.filter((r) =>
    r.companyId === '' ? r.pendingCompanyId === '' || r.pendingCompanyId === companyId : r.companyId === companyId,
  );
}

export interface CompanyRow {
  id: string;
  name: string;
  ownerId: string;
  memberCount: number;
  signIn: boolean;
  database: boolean;
}

const meta = (d: Doc) => (d.metadata && typeof d.metadata === 'object' ? (d.metadata as Doc) : {});

/** The avatar letter of a row: the shared initial of its display name. */
export const rowInitial = (row: { displayName: string }) => getUserInitial({ fullName: row.displayName });

export function buildUserRows(profiles: Doc[], dbUsers: Doc[], companies: CompanyRow[]): UserRow[] {
  const rows = new Map<string, UserRow>();
  for (const p of profiles) {
    const id = str(p.id);
    if (!id) continue;
    const m = meta(p);
    rows.set(id, {
      id,
      email: str(p.email),
      displayName: getUserDisplayName(p),
      role: str(m.role),
      companyId: str(p.companyId) || str(m.companyId),
      companyName: str(m.companyName) || str(m.pendingCompanyName),
      pendingCompanyId: str(m.pendingCompanyId),
      signIn: true,
      database: false,
    });
  }
  for (const u of dbUsers) {
    const id = str(u.id) || str(u.clerkId);
    if (!id) continue;
    const before = rows.get(id);
    rows.set(id, {
      id,
      email: str(u.email) || before?.email || '',
      displayName: getUserDisplayName(u),
      role: str(u.role) || before?.role || '',
      companyId: (recordIdText(u.orgId) ?? '') || before?.companyId || '',
      companyName: str(meta(u).companyName) || before?.companyName || '',
      pendingCompanyId: str(meta(u).pendingCompanyId) || before?.pendingCompanyId || '',
      signIn: before?.signIn ?? false,
      database: true,
    });
  }
  const names = new Map(companies.map((c) => [c.id, c.name]));
  return [...rows.values()]
    .map((r) => (r.companyName ? r : { ...r, companyName: names.get(r.companyId) ?? '' }))
    .sort((a, b) => a.displayName.localeCompare(b.displayName));
}

export function buildCompanyRows(signInCompanies: Doc[], dbCompanies: Doc[]): CompanyRow[] {
  const rows = new Map<string, CompanyRow>();
  for (const c of signInCompanies) {
    const id = recordIdText(c._id) || str(c.id);
    if (!id) continue;
    rows.set(id, { id, name: str(c.name) || 'Company', ownerId: str(c.ownerId), memberCount: 0, signIn: true, database: false });
  }
  for (const c of dbCompanies) {
    const id = recordIdText(c._id) ?? '';
    if (!id) continue;
    const before = rows.get(id);
    rows.set(id, {
      id,
      name: str(c.name) || before?.name || 'Unnamed company',
      ownerId: str(c.ownerId) || before?.ownerId || '',
      memberCount: 0,
      signIn: before?.signIn ?? false,
      database: true,
    });
  }
  return [...rows.values()];
}

export function withMemberCounts(companies: CompanyRow[], users: UserRow[]): CompanyRow[] {
  return companies
    .map((c) => ({ ...c, memberCount: users.filter((u) => u.companyId === c.id).length }))
    .sort((a, b) => a.name.localeCompare(b.name));
}
