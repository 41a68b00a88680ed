// The audit page over a fake back end: it asks for the payroll figures and
// the pending expenses (never the records whole), shows the counts the back
// end made over every record, and says so when the payroll read fails.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { AuthProvider } from '@/platform/session';
import { AuditPage } from './AuditPage';

const signedIn = {
  user: { id: 'u1', email: 'ann@x', username: 'ann', firstName: 'Ann', metadata: { role: 'owner' }, companyId: 'c1' },
  sessionUser: { id: 'u1', fullName: 'Ann Owner', publicMetadata: { role: 'owner', companyId: 'c1' } },
};

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = null;
});

const filings = {
  success: true,
  data: {
    total: 9000, page: 0, pageSize: 40,
    rows: [{ _id: 'r1', payPeriod: '2026-11', net: 1200, createdAt: '2026-11-30T10:00:00Z' }],
    filings: [{ id: '2026-11', period: '2026-11', recordCount: 9000, totalNet: 10800000, totalTax: 5, lastUpdated: Date.UTC(2026, 10, 30) }],
  },
};
const pending = { success: true, data: { total: 4000, page: 0, pageSize: 15, rows: [{ _id: 'x1', amount: 48, category: 'Travel', date: '2026-12-01' }] } };

function shellWith(payroll: () => unknown, replies: Record<string, unknown> = {}) {
  return installFakeShell((command) => {
    if (command in replies) return replies[command];
    if (command === 'auth_get_current_user') return signedIn;
    if (command === 'payroll_get_filings_by_org_cmd') return payroll();
    if (command === 'finance_get_pending_expenses_cmd') return pending;
    return { success: true, data: [] };
  });
}

describe('audit page', () => {
  it('shows the figures the back end counted over every record', async () => {
    shell = shellWith(() => filings);
    render(<AuthProvider><AuditPage /></AuthProvider>);
    await waitFor(() => expect(screen.getByText('2 total events')).toBeTruthy());
    expect(shell.lastArgs('payroll_get_filings_by_org_cmd')).toEqual({ orgId: 'c1', paging: { page: 0, pageSize: 40 } });
    expect(shell.lastArgs('finance_get_pending_expenses_cmd')).toEqual({ orgId: 'c1', paging: { page: 0, pageSize: 15 } });
    fireEvent.click(screen.getByRole('tab', { name: /Compliance/ }));
    await waitFor(() => expect(screen.getByText('9000 payroll record(s) on file.')).toBeTruthy());
    expect(screen.getByText('4000 expense(s) pending approval.')).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: /Payroll filings/ }));
    await waitFor(() => expect(screen.getByText('$10,800,000.00')).toBeTruthy());
  });

  it('says the load failed when the payroll figures cannot be read', async () => {
    shell = shellWith(() => {
      throw new Error('payroll unreadable');
    });
    render(<AuthProvider><AuditPage /></AuthProvider>);
    await waitFor(() => expect(screen.getByText('Unable to load audit data. Try refreshing.')).toBeTruthy());
  });

  it('says the load failed when the trail cannot be read, never counting it as no activity', async () => {
    shell = shellWith(() => filings, { audit_get_audit_logs_by_org_cmd: { success: false, error: 'decrypt audit_logs: bad tag' } });
    render(<AuthProvider><AuditPage /></AuthProvider>);
    await waitFor(() => expect(screen.getByText('Unable to load audit data. Try refreshing.')).toBeTruthy());
    expect(screen.getByText('decrypt audit_logs: bad tag')).toBeTruthy();
    expect(screen.queryByText('0 total events')).toBeNull();
  });
});
