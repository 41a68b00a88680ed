import { describe, expect, it } from 'vitest';
import { adjustTermFigures, buildCashierReceipt, cashierCsv, cashierDisplayName, cashierQuery, viewTransactions, NO_FILTER } from './cashierRules';
import { csvDateTime } from '@/platform/files';
import { EMPTY_DRAFT, isReady, transactionData } from './cashierDraft';

const tuition = { isSchoolPayment: true, studentId: 's1', paymentTypeId: 'tuition-fees', paymentType: 'Tuition Fees', type: 'sale', amount: 200, termFeesTotal: 600 };

describe('term figures on the receipt', () => {
  it.each([
    [{ termFeesPaid: 200, termFeesRemaining: 400 }, 200, 400],
    [{ termFeesPaid: 0, termFeesRemaining: 600 }, 200, 400],
    [{ termFeesPaid: 0, termFeesRemaining: 600, type: 'refund' }, 0, 600],
  ])('%o prints paid %d and remaining %d', (stored, paid, remaining) => {
    const r = buildCashierReceipt(adjustTermFigures({ ...tuition, ...stored }));
    expect(r.schoolFee).toMatchObject({ paidThisTerm: paid, remainingBalance: remaining });
  });

  it('prints no statement for transport and no paid line for a refund', () => {
    expect(buildCashierReceipt({ ...tuition, paymentTypeId: 'transport', paymentType: 'Transport' }).schoolFee).toBeUndefined();
    expect(buildCashierReceipt({ ...tuition, type: 'refund' }).payment.paidAmount).toBeUndefined();
  });

  it('names the receipt after the id without a reference', () => {
    const r = buildCashierReceipt({ _id: 'abcdef0123456789', amount: -5, type: 'sale', paymentType: 'General Sale', accountCategory: 'Cash', paymentMethod: 'bank_transfer' });
    expect(r.id).toBe('CASH-23456789');
    expect(r.entries[0].item.name).toBe('General Sale · Sale · Cash');
    expect(r.total).toBe(5);
    expect(r.payment.method).toBe('card');
  });
});

describe('register view', () => {
  const txs = [
    { _id: '1', type: 'sale', amount: 100, accountCategory: 'Cash', accountCategoryId: 'cash', description: 'He said "hi"', createdAt: '2026-03-01T10:00:00.000Z' },
    { _id: '2', type: 'refund', amount: 150, accountCategory: 'Cash', accountCategoryId: 'cash' },
  ];
  it('asks the back end for the local days of the date filter', () => {
    const q = cashierQuery({ ...NO_FILTER, search: ' moyo ', from: '2026-03-02', to: '2026-03-02' });
    expect(q).toEqual({ search: 'moyo', type: 'all', category: 'all', paymentType: 'all', from: new Date(2026, 2, 2).getTime(), to: new Date(2026, 2, 2, 23, 59, 59, 999).getTime() });
  });
  it('keeps a transaction without a date whatever the date filter', () => {
    expect(viewTransactions(txs, { ...NO_FILTER, from: '2027-01-01' }).map((t) => t._id)).toEqual(['2']);
  });
  it('exports text quoted with inner quotes doubled and the amount at two decimals', () => {
    expect(cashierCsv(txs).split('\n')[1]).toBe(`"${csvDateTime('2026-03-01T10:00:00.000Z')}","sale","Cash","","He said ""hi""","",100.00`);
  });
  it('names the cashier', () => {
    expect(cashierDisplayName({ fullName: 'Rudo Moyo' })).toBe('Rudo');
    expect(cashierDisplayName({ primaryEmailAddress: { emailAddress: 'till@shop.example' } })).toBe('till');
    expect(cashierDisplayName(null)).toBe('Cashier');
  });
});

describe('new payment draft', () => {
  const cash = { id: 'cash', name: 'Cash', slug: 'cash', enabled: true };
  const sale = { id: 'general-sale', name: 'General Sale', enabled: true };
  it('is not ready with an amount of 0 or a school fee without a student', () => {
    expect(isReady({ ...EMPTY_DRAFT, amount: '0' }, cash, sale)).toBe(false);
    expect(isReady({ ...EMPTY_DRAFT, amount: '5', isSchoolPayment: true }, cash, sale)).toBe(false);
    expect(isReady({ ...EMPTY_DRAFT, amount: '5' }, cash, sale)).toBe(true);
  });
  it('describes a regular payment by its type and category', () => {
    expect(transactionData('o', { ...EMPTY_DRAFT, amount: '5' }, cash, sale, null, 'Rudo')).toMatchObject({ description: 'General Sale · Cash', amount: 5, currency: 'USD', cashierName: 'Rudo' });
  });
});
