// The register's new-payment dialog over a fake back end: the school-fee
// preview, the group switch and what a save sends.
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { DEFAULT_FINANCE_SETTINGS, type PaymentType } from '@/components/finance/money';
import { PaymentDialog } from './PaymentDialog';

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = null;
});

const student = { _id: 's1', firstName: 'Tino', lastName: 'Moyo', studentNumber: 'ST-1', className: 'Grade 3', status: 'active' };

/** The picker's search, answered with the one student. */
const found = (command: string) =>
  command === 'school_search_students_cmd' ? { success: true, data: { total: 1, page: 0, pageSize: 20, rows: [student] } } : null;

function Host({ onSaved }: { onSaved: (tx: unknown) => void }) {
  const [type, setType] = useState<PaymentType | null>(null);
  const [category, setCategory] = useState(DEFAULT_FINANCE_SETTINGS.accountCategories[0]);
  return (
    <PaymentDialog
      open
      onClose={() => undefined}
      orgId="o1"
      cashierName="Rudo"
      categories={DEFAULT_FINANCE_SETTINGS.accountCategories}
      paymentTypes={DEFAULT_FINANCE_SETTINGS.paymentTypes}
      category={category}
      onCategory={setCategory}
      paymentType={type}
      onPaymentType={setType}
      onSaved={onSaved}
      notify={() => undefined}
    />
  );
}

const amount = () => screen.getByTestId('cashier-amount') as HTMLInputElement;

describe('new payment dialog', () => {
  it('asks the term balance with the amount for tuition, taken back by a refund, and 0 for transport, and sends the student with a school fee', async () => {
    let saved: unknown = null;
    shell = installFakeShell((command, args) => {
      if (command === 'school_get_student_term_fee_balance_cmd')
        return { success: true, data: { hasClassFees: true, termLabel: 'Term 1', percentPaid: 50, feesPerTerm: 400, remainingBalance: 200 } };
      if (command === 'finance_create_cashier_transaction_cmd') return { success: true, data: { _id: 't1', ...(args as { data: object }).data } };
      return found(command);
    });
    render(<Host onSaved={(tx) => (saved = tx)} />);
    expect((screen.getByTestId('cashier-save') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByTestId('cashier-school'));
    fireEvent.click(screen.getByTestId('cashier-type-tuition-fees'));
    fireEvent.mouseDown(screen.getByPlaceholderText('Search name or student number…'));
    fireEvent.click(await screen.findByText('Tino Moyo'));
    expect(shell!.lastArgs('school_search_students_cmd')).toEqual({ orgId: null, search: '', status: 'active', limit: 20 });
    fireEvent.change(amount(), { target: { value: '200' } });
    await waitFor(() => expect(shell!.lastArgs('school_get_student_term_fee_balance_cmd')).toEqual({ studentId: 's1', additionalPayment: 200 }));
    expect((await screen.findByTestId('cashier-preview')).textContent).toContain('$200.00 remaining');
    fireEvent.click(screen.getByTestId('cashier-kind-refund'));
    await waitFor(() => expect(shell!.lastArgs('school_get_student_term_fee_balance_cmd')).toEqual({ studentId: 's1', additionalPayment: -200 }));
    fireEvent.click(screen.getByTestId('cashier-type-transport'));
    await waitFor(() => expect(shell!.lastArgs('school_get_student_term_fee_balance_cmd')).toEqual({ studentId: 's1', additionalPayment: 0 }));
    fireEvent.click(screen.getByTestId('cashier-kind-sale'));
    fireEvent.click(screen.getByTestId('cashier-type-tuition-fees'));
    fireEvent.click(screen.getByTestId('cashier-save'));
    await waitFor(() => expect(saved).not.toBeNull());
    expect(shell.lastArgs('finance_create_cashier_transaction_cmd')).toEqual({
      data: expect.objectContaining({ isSchoolPayment: true, studentId: 's1', studentName: 'Tino Moyo', description: 'School fee · Tino Moyo', amount: 200, paymentTypeId: 'tuition-fees' }),
    });
  });

  it('drops the student and the school type when switching to a regular payment', async () => {
    shell = installFakeShell((command) => found(command) ?? { success: false });
    render(<Host onSaved={() => undefined} />);
    fireEvent.click(screen.getByTestId('cashier-school'));
    fireEvent.mouseDown(screen.getByPlaceholderText('Search name or student number…'));
    fireEvent.click(await screen.findByText('Tino Moyo'));
    fireEvent.click(screen.getByTestId('cashier-regular'));
    fireEvent.click(screen.getByTestId('cashier-school'));
    expect((screen.getByPlaceholderText('Search name or student number…') as HTMLInputElement).value).toBe('');
    fireEvent.click(screen.getByTestId('cashier-regular'));
    expect(screen.getByText('Selected').closest('[data-testid]')?.getAttribute('data-testid')).toBe('cashier-type-general-sale');
  });
});
