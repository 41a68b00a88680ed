// The new-payment draft of the register and the record it saves.
import { isSchoolPaymentType, type AccountCategory, type PaymentType } from '@/components/finance/money';
import { isOutgoing, type TxType } from './cashierRules';
import { type Rec } from '@/platform/bridge/replies';

export interface Draft {
  type: TxType;
  amount: string;
  description: string;
  reference: string;
  isSchoolPayment: boolean;
  studentId: string | null;
}

export const EMPTY_DRAFT: Draft = { type: 'sale', amount: '', description: '', reference: '', isSchoolPayment: false, studentId: null };

export const studentName = (s: Rec | null | undefined) => `${String(s?.firstName ?? '')} ${String(s?.lastName ?? '')}`.trim();

/** What this draft adds to the term's paid figure: tuition only, a refund or withdrawal taking it back. */
export function previewPayment(d: Draft, tuition: boolean): number {
  const amount = tuition ? Math.abs(Number.parseFloat(d.amount) || 0) : 0;
  return isOutgoing(d.type) && amount > 0 ? -amount : amount;
}

export function isReady(d: Draft, category: AccountCategory | null, type: PaymentType | null): boolean {
  const amount = Number.parseFloat(d.amount);
  if (!category || !type || d.amount === '' || !(amount > 0)) return false;
  return !d.isSchoolPayment || !!d.studentId;
}

export function transactionData(
  orgId: string,
  d: Draft,
  category: AccountCategory,
  type: PaymentType,
  student: Rec | null,
  cashierName: string,
): Rec | null {
  const schoolType = isSchoolPaymentType(type);
  if (!d.amount || ((d.isSchoolPayment || schoolType) && !student)) return null;
  const school = d.isSchoolPayment || (!!student && schoolType);
  const name = student ? studentName(student) : '';
  const description = d.description || (school && student ? `School fee · ${name}` : `${type.name} · ${category.name}`);
  return {
    orgId,
    type: d.type,
    amount: Number.parseFloat(d.amount),
    description,
    reference: d.reference,
    accountCategoryId: category.id,
    accountCategory: category.name,
    paymentTypeId: type.id,
    paymentType: type.name,
    currency: 'USD',
    ...(school && student
      ? {
          isSchoolPayment: true,
          studentId: String(student._id),
          studentNumber: String(student.studentNumber ?? ''),
          studentName: name,
          className: String(student.className ?? ''),
        }
      : {}),
    cashierName,
  };
}
