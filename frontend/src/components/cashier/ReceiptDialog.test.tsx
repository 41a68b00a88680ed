// The receipt of a tuition payment whose stored record lacks its term figures.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { ReceiptDialog } from './ReceiptDialog';

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = null;
});

describe('cashier receipt', () => {
  it('reads the term figures from the school register and counts this payment in them', async () => {
    shell = installFakeShell((command) => {
      if (command === 'school_get_receipt_fee_info_cmd')
        return { success: true, data: { schoolTermId: '2026-T1', schoolTermLabel: 'Term 1 · Jan–Apr 2026', termFeesTotal: 600, termFeesPaid: 0, termFeesRemaining: 600 } };
      return null;
    });
    const tx = { _id: 'abc123def456', type: 'sale', amount: 200, isSchoolPayment: true, studentId: 's1', studentName: 'Tino Moyo', paymentTypeId: 'tuition-fees', paymentType: 'Tuition Fees', accountCategory: 'Cash', createdAt: '2026-02-01T09:00:00.000Z' };
    render(<ReceiptDialog tx={tx} onClose={() => undefined} />);
    await waitFor(() => expect(screen.getByTestId('cashier-receipt').textContent).toContain('TERM FEE STATEMENT'));
    const text = screen.getByTestId('cashier-receipt').textContent ?? '';
    expect(shell.lastArgs('school_get_receipt_fee_info_cmd')).toEqual({ studentId: 's1' });
    expect(text).toContain('CASH-23DEF456');
    expect(text).toMatch(/Paid this term\s*\$200\.00/);
    expect(text).toMatch(/Remaining balance\s*\$400\.00/);
  });
});
