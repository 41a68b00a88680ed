// Finance screens over a fake back end: long lists page, record text stays
// text, a failed bulk decision is never shown as done, a failed first read
// is said rather than shown as an empty list, and a failed refresh keeps the
// rows already shown.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { AuthProvider } from '@/platform/session';
import { JournalView, ReconcileView } from './ledger/LedgerViews';
import PaymentsTab from './payments/PaymentsTab';
import ExpensesTab from './expenses/ExpensesTab';
import ReceivablesTab from './receivables/ReceivablesTab';
import DashboardTab from './dashboard/DashboardTab';
import ReportsTab from './reports/ReportsTab';
import { SchoolOutstandingTab } from './school/SchoolTabs';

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

const markup = '<img src=x onerror="window.hit=1">';

describe('finance screens', () => {
  it('shows journal memos as text and a zero amount as a dash', () => {
    const { container } = render(
      <JournalView journals={[{ _id: 'j1', memo: markup, sourceType: 'manual', lines: [{ accountCode: '1000', accountName: 'Cash', debit: 0, credit: 5 }] }]} />,
    );
    expect(container.querySelector('img')).toBeNull();
    expect(screen.getByText(markup)).toBeTruthy();
    fireEvent.click(screen.getByTestId('journal-entry'));
    const cells = screen.getByText('1000 — Cash').closest('tr')!.querySelectorAll('td');
    expect([...cells].map((c) => c.textContent)).toEqual(['1000 — Cash', '—', '$5.00']);
  });

  it('sends a reconciliation field left empty as not counted, and waits for at least one count', async () => {
    const posted: unknown[][] = [];
    render(<ReconcileView onReconcile={async (...args) => void posted.push(args)} />);
    fireEvent.click(screen.getByText('Start reconciliation'));
    const post = screen.getByText('Post adjustments').closest('button')!;
    expect(post.disabled).toBe(true);
    fireEvent.change(screen.getByTestId('reconcile-cash'), { target: { value: '90' } });
    fireEvent.click(post);
    await waitFor(() => expect(posted).toEqual([[90, undefined, '']]));
  });

  it('draws one page of 10,000 payments as the back end pages them, and reads the invoices only for the form', async () => {
    const rows = Array.from({ length: 25 }, (_, i) => ({ _id: `p${i}`, amount: 1, status: 'completed', method: 'cash', notes: i === 0 ? markup : '' }));
    const page = { total: 10_000, page: 0, pageSize: 25, rows, figures: { paid: 10_000, pending: 0, month: 0, failed: 0, count: 10_000, pendingCount: 0 }, methods: [{ name: 'CASH', value: 10_000 }], trend: { keys: [], values: [] } };
    let answerChoices: (reply: unknown) => void = () => {};
    const choices = new Promise((resolve) => (answerChoices = resolve));
    shell = installFakeShell((command) => {
      if (command === 'auth_get_current_user') return signedIn;
      if (command === 'finance_get_payments_page_cmd') return { success: true, data: page };
      if (command === 'finance_get_payment_invoice_choices_cmd') return choices;
      return null;
    });
    const { container } = render(
      <AuthProvider>
        <PaymentsTab />
      </AuthProvider>,
    );
    await waitFor(() => expect(screen.getByTestId('payment-count').textContent).toBe('10000 payments found'));
    expect(within(screen.getByTestId('payment-table')).getAllByRole('row')).toHaveLength(26);
    expect(screen.getByTestId('finance-pager')).toBeTruthy();
    expect(screen.getByTestId('pay-total-value').textContent).toBe('$10,000.00');
    expect(container.querySelector('img')).toBeNull();
    expect(shell.lastArgs('finance_get_payments_page_cmd')).toEqual({ orgId: 'c1', status: 'all', method: 'all', search: '', paging: { page: 0, pageSize: 25 } });
    expect(shell.calls.some((c) => c.command.startsWith('finance_get_invoice'))).toBe(false);
    expect(shell.calls.some((c) => c.command === 'finance_get_payment_invoice_choices_cmd')).toBe(false);

    fireEvent.change(screen.getByTestId('payment-search'), { target: { value: 'Till' } });
    await waitFor(() => expect(shell!.lastArgs('finance_get_payments_page_cmd')).toMatchObject({ search: 'Till', paging: { page: 0 } }));

    fireEvent.click(screen.getByTestId('payment-new'));
    fireEvent.mouseDown(screen.getByTestId('payment-invoice'));
    expect(await screen.findByTestId('payment-invoice-loading')).toBeTruthy();
    answerChoices({ success: true, data: [{ _id: 'i1', invoiceId: 'INV-00000042', total: 75 }] });
    expect(await screen.findByText(/#\S+ - \$75\.00/)).toBeTruthy();
    expect(screen.queryByTestId('payment-invoice-loading')).toBeNull();
    expect(shell.calls.filter((c) => c.command === 'finance_get_payment_invoice_choices_cmd')).toHaveLength(1);
  });

  it('says a failed first read of the payments instead of showing an empty list', async () => {
    shell = installFakeShell((command) => {
      if (command === 'auth_get_current_user') return signedIn;
      if (command === 'finance_get_payments_page_cmd') return { success: false, error: 'Payments are unreadable' };
      return null;
    });
    render(
      <AuthProvider>
        <PaymentsTab />
      </AuthProvider>,
    );
    expect(await screen.findByTestId('page-load-error')).toBeTruthy();
    expect(await screen.findByText('Failed to load payments')).toBeTruthy();
    expect(screen.queryByText('No payments found')).toBeNull();
  });

  it('selects the whole view with select-all and counts only the approvals the back end confirmed', async () => {
    const expenses = ['a', 'b'].map((id) => ({ _id: id, category: 'Travel', amount: 5, status: 'pending', description: `Trip ${id}` }));
    const decided: string[] = [];
    // One expense per page: "b" is on the second page, and still selected by select-all.
    const view = { total: 2, page: 0, pageSize: 25, rows: [expenses[0]], totalAmount: 10, approvedAmount: 0, pendingAmount: 10, rejectedAmount: 0, pendingCount: 2, ids: ['a', 'b'] };
    shell = installFakeShell((command, args) => {
      if (command === 'auth_get_current_user') return signedIn;
      if (command === 'finance_get_expense_view_cmd') return { success: true, data: view };
      if (command === 'finance_get_expenses_by_org_cmd') return { success: true, data: expenses };
      if (command === 'finance_update_expense_cmd') {
        const id = (args as { expenseId: string }).expenseId;
        decided.push(id);
        return id === 'b' ? { success: false, error: 'Expense is locked' } : { success: true, data: {} };
      }
      return null;
    });
    render(
      <AuthProvider>
        <ExpensesTab />
      </AuthProvider>,
    );
    await screen.findByText('Trip a');
    expect(screen.getByText('Expense Records (2)')).toBeTruthy();
    expect(screen.getByText('2 items')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Select all expenses'));
    expect(screen.getByText('2 selected')).toBeTruthy();
    fireEvent.click(screen.getByText('Approve All'));
    const message = await screen.findByTestId('finance-message');
    expect(decided.sort()).toEqual(['a', 'b']);
    expect(message.textContent).toContain('1 expenses approved; 1 failed:');
    expect(message.textContent).toContain('Trip b ($5.00): Expense is locked');
  });

  it('says the expenses failed to load rather than that there are none', async () => {
    shell = installFakeShell((command) => {
      if (command === 'auth_get_current_user') return signedIn;
      if (command === 'finance_get_expense_view_cmd') return { success: false, error: 'Collection unreadable' };
      return null;
    });
    render(
      <AuthProvider>
        <ExpensesTab />
      </AuthProvider>,
    );
    expect(await screen.findByText('Failed to load expenses', { selector: 'td' })).toBeTruthy();
    expect(screen.queryByText('No expenses found')).toBeNull();
  });

  it('shows the digests of the dashboard and the report as the back end gives them', async () => {
    const invoice = { _id: 'i1', invoiceId: 'INV-00000042', status: 'paid', total: 100, createdAt: '2026-01-02T00:00:00.000Z' };
    const expense = { _id: 'e1', description: markup, category: 'Travel', status: 'pending', amount: 40, date: '2026-01-02T00:00:00.000Z' };
    const asked: string[] = [];
    shell = installFakeShell((command) => {
      asked.push(command);
      if (command === 'auth_get_current_user') return signedIn;
      if (command === 'finance_get_dashboard_digest_cmd') {
        return { success: true, data: { categories: [{ name: 'Travel', value: 40 }], pendingExpenses: 3, recentInvoices: [invoice], recentExpenses: [expense] } };
      }
      if (command === 'finance_get_report_digest_cmd') {
        const data = { invoiceCount: 12, paidInvoices: 7, pendingInvoices: 4, overdueInvoices: 2, expenseCount: 30, approvedExpenses: 9, recentInvoices: [invoice], recentExpenses: [expense] };
        return { success: true, data };
      }
      if (command === 'finance_get_financial_summary_cmd') return { success: true, data: { totalRevenue: 100, totalExpenses: 40 } };
      if (command === 'finance_get_finance_monthly_trends_cmd') return { success: true, data: [] };
      return null;
    });
    const { container, unmount } = render(
      <AuthProvider>
        <DashboardTab />
      </AuthProvider>,
    );
    await waitFor(() => expect(screen.getByTestId('dash-pending-expenses-value').textContent).toBe('3'));
    const recent = screen.getByTestId('dash-recent');
    expect(within(recent).getByText('Invoice #00000042')).toBeTruthy();
    expect(within(recent).getByText(markup)).toBeTruthy();
    expect(container.querySelector('img')).toBeNull();
    unmount();
    render(
      <AuthProvider>
        <ReportsTab />
      </AuthProvider>,
    );
    expect(await screen.findByText('7 paid invoices')).toBeTruthy();
    expect(screen.getByText('9 approved')).toBeTruthy();
    expect(screen.getByText('2 overdue')).toBeTruthy();
    // Neither page takes the whole lists.
    expect(asked).not.toContain('finance_get_expenses_by_org_cmd');
    expect(asked).not.toContain('finance_get_invoices_by_org_cmd');
  });

  it('draws the merged rows the back end pages, keeps them when a refresh fails, and says a failed first read', async () => {
    const rows = [
      { _id: 'i1', source: 'invoice', invoiceId: 'INV-00000001', customerName: 'Chipo Stores', customerEmail: '', description: 'Shelving', total: 100, status: 'draft', dueDate: '2099-01-01T00:00:00Z' },
      { _id: 'school-s1', source: 'school_fee', customerName: 'Tino Moyo', customerEmail: 'ST-1', studentNumber: 'ST-1', termLabel: 'Term 1', description: 'Term 1 school fees · Grade 1', total: 350, remaining: 150, status: 'outstanding' },
      { _id: 'payment-p1', source: 'cashier', customerName: 'Cashier sale', description: markup, total: 25, remaining: 0, status: 'collected', receivedBy: 'Ann', createdAt: '2026-01-05T10:00:00Z' },
    ];
    const figures = { total: 250, overdue: 0, overdueCount: 0, month: 0, paid: 25, paidCount: 1, invoiceCount: 1, collectionCount: 1, schoolCount: 1 };
    const page = { total: 3, page: 0, pageSize: 25, rows, figures, byStatus: [{ name: 'DRAFT', value: 100 }], trend: { keys: [], values: [] } };
    let reads = 0;
    shell = installFakeShell((command) => {
      if (command === 'auth_get_current_user') return signedIn;
      if (command === 'finance_get_receivables_page_cmd') {
        reads += 1;
        return reads === 1 ? { success: true, data: page } : { success: false, error: 'Invoices are unreadable' };
      }
      return null;
    });
    const { container } = render(
      <AuthProvider>
        <ReceivablesTab />
      </AuthProvider>,
    );
    const table = await screen.findByTestId('receivable-table');
    await waitFor(() => expect(within(table).getByText('Chipo Stores')).toBeTruthy());
    expect(within(table).getByText('Tino Moyo')).toBeTruthy();
    expect(within(table).getByText('$150.00')).toBeTruthy();
    expect(within(table).getByTestId('invoice-send')).toBeTruthy();
    expect(container.querySelector('img')).toBeNull();
    expect(screen.getByText('3 records found · 1 POS/cashier collection · 1 school fee balance')).toBeTruthy();
    expect(screen.getByTestId('recv-total-value').textContent).toBe('$250.00');
    expect(shell.lastArgs('finance_get_receivables_page_cmd')).toEqual({ orgId: 'c1', status: 'all', search: '', paging: { page: 0, pageSize: 25 } });

    fireEvent.click(screen.getByLabelText('Refresh'));
    expect(await screen.findByText('Failed to load receivables')).toBeTruthy();
    expect(within(screen.getByTestId('receivable-table')).getByText('Tino Moyo')).toBeTruthy();
    cleanup();
    shell.uninstall();

    shell = installFakeShell((command) => {
      if (command === 'auth_get_current_user') return signedIn;
      if (command === 'finance_get_receivables_page_cmd') throw 'school register unreadable';
      return null;
    });
    render(
      <AuthProvider>
        <ReceivablesTab />
      </AuthProvider>,
    );
    expect(await screen.findByTestId('page-load-error')).toBeTruthy();
    expect(screen.queryByText('No receivables found')).toBeNull();
  });

  it('keeps the outstanding term fees shown when a refresh of the balances fails', async () => {
    const learner = { _id: 's1', firstName: 'Tino', lastName: 'Moyo', studentNumber: 'ST-1', feeBalance: { hasClassFees: true, feesPerTerm: 350, paidThisTerm: 200, remainingBalance: 150, termLabel: 'Term 1' } };
    for (const failure of [{ success: false }, 'unreadable']) {
      let reads = 0;
      shell = installFakeShell((command) => {
        if (command === 'auth_get_current_user') return signedIn;
        if (command === 'finance_get_cashier_transactions_filtered_cmd') return { success: true, data: [] };
        if (command === 'school_get_students_with_balances_cmd') {
          reads += 1;
          if (reads === 1) return { success: true, data: [learner] };
          if (typeof failure === 'string') throw failure;
          return failure;
        }
        return null;
      });
      render(
        <AuthProvider>
          <SchoolOutstandingTab />
        </AuthProvider>,
      );
      await screen.findByText('Tino Moyo');
      fireEvent.click(screen.getByLabelText('Refresh'));
      await waitFor(() => expect(reads).toBe(2));
      await new Promise((r) => setTimeout(r, 0));
      expect(screen.getByText('Tino Moyo')).toBeTruthy();
      expect(screen.queryByText('All term fees collected')).toBeNull();
      cleanup();
      shell.uninstall();
      shell = null;
    }
  });
});
