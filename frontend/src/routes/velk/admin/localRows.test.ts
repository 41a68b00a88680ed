import { describe, expect, it } from 'vitest';
import { buildCompanyRows, buildUserRows, rowInitial, rowsOfCompany, withMemberCounts } from './localRows';
import { onceEach } from './LocalUsersTab';

describe('local users and companies', () => {
  const companies = buildCompanyRows(
    [{ _id: 'c1', name: 'Acme', ownerId: 'u1' }, { id: 'c2' }],
    [{ _id: { $oid: 'c1' } }, { _id: 'c3', name: 'Beta' }],
  );

  it('merges companies by id and keeps the sign-in mark', () => {
    expect(companies).toEqual([
      { id: 'c1', name: 'Acme', ownerId: 'u1', memberCount: 0, signIn: true, database: true },
      { id: 'c2', name: 'Company', ownerId: '', memberCount: 0, signIn: true, database: false },
      { id: 'c3', name: 'Beta', ownerId: '', memberCount: 0, signIn: false, database: true },
    ]);
  });

  it('shows a user that is both a profile and a users document as one row with both marks', () => {
    const rows = buildUserRows(
      [
        { id: 'u1', email: 'ann@x', firstName: 'Ann', metadata: { role: 'owner', companyName: 'Acme' }, companyId: 'c1' },
        { id: 'u2', email: 'zed@x', firstName: 'Zed', metadata: { role: 'pending', pendingCompanyName: 'Beta' } },
      ],
      [
        { id: 'u1', email: 'ann@x', fullName: 'Ann A', orgId: 'c1', role: 'user' },
        { clerkId: 'u3', email: 'bob@x', orgId: { $oid: 'c3' } },
      ],
      companies,
    );
    expect(rows.map((r) => [r.id, r.displayName, r.role, r.companyId, r.companyName, r.signIn, r.database])).toEqual([
      ['u1', 'Ann A', 'user', 'c1', 'Acme', true, true],
      ['u3', 'bob', '', 'c3', 'Beta', false, true],
      ['u2', 'Zed', 'pending', '', 'Beta', true, false],
    ]);
    expect(withMemberCounts(companies, rows).map((c) => [c.name, c.memberCount])).toEqual([
      ['Acme', 1],
      ['Beta', 1],
      ['Company', 0],
    ]);
  });

  it('shows an owner only the own company, its applicants and people of no company', () => {
    const rows = buildUserRows(
      [
        { id: 'a', email: 'a@x', companyId: 'c1' },
        { id: 'b', email: 'b@x', companyId: 'c2' },
        { id: 'w', email: 'w@x', metadata: { role: 'pending', pendingCompanyId: 'c1' } },
        { id: 'v', email: 'v@x', metadata: { role: 'pending', pendingCompanyId: 'c2' } },
        { id: 'n', email: 'n@x' },
      ],
      [{ id: 'd', email: 'd@x', orgId: { $oid: 'c2' } }],
      companies,
    );
    expect(rowsOfCompany(rows, 'c1').map((r) => r.id).sort()).toEqual(['a', 'n', 'w']);
  });

  it('tells each refusal of a deletion once', () => {
    expect(onceEach(['Cannot delete', 'Cannot delete'])).toBe('Cannot delete');
    expect(onceEach(['One', 'Two'])).toBe('One. Two');
  });

  it.each([
    ['Ann Lee', 'A'],
    ['bob', 'B'],
    ['', 'U'],
  ])('shows the initial of %j as %j', (displayName, initial) => {
    expect(rowInitial({ displayName })).toBe(initial);
  });
});
