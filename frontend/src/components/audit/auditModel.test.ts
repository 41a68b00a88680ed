import { describe, expect, it } from 'vitest';
import { buildDashboard, categoryOf, filingsOf, filterEvents, severityOf, trailCsv, type AuditSources } from './auditModel';
import { csvDateTime } from '@/platform/files';

const NOW = new Date('2026-03-15T10:00:00.000Z');
const base: AuditSources = {
  orgId: 'o', logs: [], members: [], payroll: [], payrollCount: 0, filings: [], movements: [], pendingExpenses: [], pendingCount: 0,
  overdueInvoices: 0,
};

describe('audit dashboard', () => {
  it.each([
    ['Delete user', 'user', 'critical', 'Access control'],
    ['role update', 'salary', 'high', 'HR & Payroll'],
    ['adjust', 'stock', 'medium', 'Inventory'],
    ['import', 'license', 'low', 'Security'],
    ['login', 'session', 'info', 'Operations'],
  ])('reads %s on %s as %s in %s', (action, resource, severity, category) => {
    expect(severityOf(action)).toBe(severity);
    expect(categoryOf(resource)).toBe(category);
  });

  it('names the subject of an entry: whose rights or leave changed', () => {
    const d = buildDashboard({
      ...base,
      logs: [
        { _id: 'r', action: 'Module permissions changed', resource: 'member', resourceId: 'u2', subjectName: 'Rudo Chari',
          before: { allowedModules: ['dashboard'] }, after: { allowedModules: ['dashboard', 'hr'] }, timestamp: '2026-03-14T00:00:00Z' },
        { _id: 'l', action: 'Leave request deleted', resource: 'leave request', subjectName: 'Tendai Moyo', timestamp: '2026-03-14T00:00:00Z' },
      ],
    }, NOW);
    const byId = Object.fromEntries(d.events.map((e) => [e.id, e]));
    expect(byId['log-r'].summary).toBe('member Rudo Chari: allowedModules ["dashboard"] → ["dashboard","hr"]');
    expect(byId['log-l'].summary).toBe('Leave request deleted on leave request Tendai Moyo');
  });

  it('builds events with actors and summaries', () => {
    const d = buildDashboard({
      ...base,
      members: [{ _id: 'u1', fullName: 'Ann' }],
      logs: [
        { _id: 'a', action: 'update', resource: 'invoice', actorId: 'u1', before: { s: 1 }, timestamp: '2026-03-14T00:00:00Z' },
        { _id: 'b', resource: 'invoice', actorId: 'nobody', after: { note: 'x'.repeat(90) }, timestamp: 'bad' },
        { _id: 'c', timestamp: '2026-03-13T00:00:00Z', ipAddress: '10.0.0.1' },
      ],
      movements: [{ _id: 'm', type: 'adjust', quantity: 3, itemName: 'Paper', createdAt: '2026-03-12T00:00:00Z' }, { _id: 'n' }],
    }, NOW);
    const byId = Object.fromEntries(d.events.map((e) => [e.id, e]));
    expect(byId['log-a']).toMatchObject({ actor: 'Ann', summary: 'invoice: {"s":1} → —', severity: 'medium' });
    expect(byId['log-b']).toMatchObject({ actor: 'Unknown user', summary: 'Activity on invoice (field changes recorded)', timestamp: NOW });
    expect(byId['log-c']).toMatchObject({ actor: 'System', details: '10.0.0.1' });
    expect(byId['stock-m']).toMatchObject({ action: 'Stock ADJUST', severity: 'medium', summary: 'ADJUST 3 units — Paper' });
    expect(byId['stock-n']).toMatchObject({ action: 'Stock MOVE', severity: 'low' });
    expect(d.events[0].timestamp).toEqual(NOW);
  });

  it('counts 14 consecutive UTC days ending today', () => {
    const d = buildDashboard({ ...base, logs: [
      { timestamp: '2026-03-15T00:30:00Z' }, { timestamp: '2026-03-02T00:00:00Z' }, { timestamp: '2026-03-01T23:59:59Z' },
    ] }, NOW);
    expect(d.activityByDay).toHaveLength(14);
    expect(d.activityByDay[0]).toEqual({ date: '2026-03-02', label: 'Mar 2', count: 1 });
    expect(d.activityByDay[13]).toEqual({ date: '2026-03-15', label: 'Mar 15', count: 1 });
  });

  it('scores the compliance checks', () => {
    const pending = Array.from({ length: 4 }, (_, i) => ({ _id: `x${i}`, status: 'Pending', amount: 10 }));
    const d = buildDashboard({ ...base, orgId: '', pendingExpenses: pending, pendingCount: 4, overdueInvoices: 1 }, NOW);
    expect(d.compliance.map((c) => c.status)).toEqual(['pending', 'pending', 'fail', 'fail', 'warn', 'warn']);
    expect(d.stats.complianceScore).toBe(Math.round((35 + 35 + 0 + 0 + 55 + 55) / 6));
    expect(d.stats.openIssues).toBe(4);
    expect(d.events.filter((e) => e.source === 'expense')[0].summary).toBe('$10.00 pending review');
  });

  it('counts the payroll check over every record and shows the records sent as events', () => {
    const d = buildDashboard({ ...base, payrollCount: 900, payroll: [
      { _id: 'p1', payPeriod: '2026-02', net: 50, createdAt: '2026-03-01T00:00:00Z' },
    ], pendingCount: 2, pendingExpenses: [{ _id: 'x', amount: 5, category: 'Fuel', createdAt: '2026-03-02T00:00:00Z' }] }, NOW);
    expect(d.compliance[0]).toMatchObject({ status: 'pass', detail: '900 payroll record(s) on file.' });
    expect(d.compliance[3]).toMatchObject({ status: 'warn', detail: '2 expense(s) pending approval.' });
    expect(d.events.map((e) => [e.id, e.summary])).toEqual([['expense-x', '$5.00 pending review'], ['payroll-p1', 'Net pay $50.00 for 2026-02']]);
  });

  it('names who acted on a payroll record, never the person paid, and tells an edit as its own event', () => {
    const members = [{ _id: 'clerk', fullName: 'Clara Clerk' }, { _id: 'thandi', fullName: 'Thandi Moyo' }];
    const d = buildDashboard({ ...base, members, payroll: [
      { _id: 'p1', employeeId: 'thandi', employeeName: 'Thandi Moyo', payPeriod: '2026-12', net: 672.8, createdBy: 'clerk', createdAt: '2026-03-01T00:00:00Z', updatedAt: '2026-03-01T00:00:00Z' },
      { _id: 'p2', employeeId: 'thandi', payPeriod: '2026-11', net: 698.55, createdBy: 'clerk', updatedBy: 'clerk', createdAt: '2026-03-01T00:00:00Z', updatedAt: '2026-03-05T00:00:00Z' },
      { _id: 'p3', employeeId: 'thandi', payPeriod: '2026-10', net: 10, createdAt: '2026-03-01T00:00:00Z' },
    ], logs: [
      { _id: 'l1', action: 'Payroll record created', resource: 'payroll', resourceId: 'p3', actorId: 'gone', actorName: 'Old Owner', after: { net: 10 }, timestamp: '2026-03-01T00:00:00Z' },
      { _id: 'l2', action: 'Payroll record updated', resource: 'payroll', resourceId: 'p3', actorId: 'clerk', before: { gross: 100, net: 90 }, after: { gross: 100, net: 10 }, timestamp: '2026-03-02T00:00:00Z' },
      { _id: 'l3', action: 'Leave approved', resource: 'leave request', resourceId: 'r1', actorId: 'clerk', timestamp: '2026-03-03T00:00:00Z' },
    ] }, NOW);
    const byId = Object.fromEntries(d.events.map((e) => [e.id, e]));
    expect(byId['payroll-p1']).toMatchObject({ actor: 'Clara Clerk', action: 'Payroll processed', summary: 'Net pay $672.80 to Thandi Moyo for 2026-12' });
    expect(byId['payroll-p2']).toMatchObject({ actor: 'Clara Clerk', action: 'Payroll record updated', timestamp: new Date('2026-03-05T00:00:00Z') });
    expect(byId['payroll-p3']).toBeUndefined();
    expect(byId['log-l1']).toMatchObject({ actor: 'Old Owner', summary: 'payroll: net 10' });
    expect(byId['log-l2']).toMatchObject({ actor: 'Clara Clerk', summary: 'payroll: net 90 → 10', severity: 'medium' });
    expect(byId['log-l3']).toMatchObject({ category: 'HR & Payroll' });
  });

  it('reads the filings the back end counts, latest time as a date', () => {
    const f = filingsOf([
      { id: '2026-02', period: '2026-02', recordCount: 1, totalNet: 50, totalTax: 0, lastUpdated: Date.UTC(2026, 2, 1) },
      { id: 'Unknown', period: 'Unknown', recordCount: 2, totalNet: 120.5, totalTax: 10, lastUpdated: null },
    ]);
    expect(f[0]).toEqual({ id: '2026-02', period: '2026-02', recordCount: 1, totalNet: 50, totalTax: 0, lastUpdated: new Date('2026-03-01T00:00:00Z') });
    expect(f[1].lastUpdated).toBeNull();
    expect(buildDashboard({ ...base, filings: f }, NOW).payrollFilings).toBe(f);
  });

  it('filters and exports the trail with quotes doubled', () => {
    const d = buildDashboard({ ...base, logs: [{ _id: 'q', action: 'say "hi"', resource: 'x', timestamp: '2026-03-14T00:00:00.000Z' }] }, NOW);
    expect(filterEvents(d.events, { search: ' HI ', severity: 'all', source: 'audit_log' })).toHaveLength(1);
    expect(filterEvents(d.events, { search: '', severity: 'critical', source: 'all' })).toHaveLength(0);
    expect(trailCsv(d.events).split('\n')[1]).toBe(`"${csvDateTime('2026-03-14T00:00:00.000Z')}","audit_log","say ""hi""","System","Operations","info","say ""hi"" on x"`);
  });
});
