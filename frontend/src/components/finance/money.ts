// Money texts and the payment-type groups shared by the finance and cashier
// screens.
import { toAmount } from '@/platform/formats';

export interface PaymentType {
  id: string;
  name: string;
  enabled?: boolean;
}

export interface AccountCategory extends PaymentType {
  slug: string;
}

export interface FinanceSettings {
  defaultCurrency: string;
  accountCategories: AccountCategory[];
  paymentTypes: PaymentType[];
}

const category = (id: string, name: string): AccountCategory => ({ id, name, slug: id, enabled: true });
const type = (id: string, name: string): PaymentType => ({ id, name, enabled: true });

export const DEFAULT_FINANCE_SETTINGS: FinanceSettings = {
  defaultCurrency: 'USD',
  accountCategories: [category('cash', 'Cash'), category('bank', 'Bank'), category('other', 'Other')],
  paymentTypes: [
    type('tuition-fees', 'Tuition Fees'),
    type('transport', 'Transport'),
    type('uniform-fee', 'Uniform Fee'),
    type('general-sale', 'General Sale'),
    type('supplies', 'Supplies'),
    type('services', 'Services'),
    type('misc', 'Miscellaneous'),
  ],
};

const SCHOOL_IDS = new Set(['tuition-fees', 'transport', 'uniform-fee']);
const SCHOOL_WORDS = /\b(tuition|transport|uniform|school\s*fee|enrolment|enrollment)\b/i;

export function isSchoolPaymentType(t: Pick<PaymentType, 'id' | 'name'>): boolean {
  if (SCHOOL_IDS.has(t.id)) return true;
  return SCHOOL_WORDS.test(t.name ?? '');
}

export function isTuitionPaymentType(t: Pick<PaymentType, 'id' | 'name'>): boolean {
  const id = (t.id ?? '').toLowerCase();
  const name = (t.name ?? '').toLowerCase();
  if (id === 'transport' || name.includes('transport')) return false;
  if (id === 'uniform-fee' || name.includes('uniform')) return false;
  return id === 'tuition-fees' || name.includes('tuition') || isSchoolPaymentType(t);
}

export function splitPaymentTypes(types: readonly PaymentType[]): { school: PaymentType[]; general: PaymentType[] } {
  const enabled = types.filter((t) => t.enabled !== false);
  let school = enabled.filter(isSchoolPaymentType);
  let general = enabled.filter((t) => !isSchoolPaymentType(t));
  const defaults = DEFAULT_FINANCE_SETTINGS.paymentTypes;
  if (school.length === 0) school = defaults.filter((t) => SCHOOL_IDS.has(t.id));
  if (general.length === 0) general = defaults.filter((t) => !SCHOOL_IDS.has(t.id));
  return { school, general };
}

/** Sum of a numeric field over records (absent or unreadable values count as 0). */
export function sumOf<T>(rows: readonly T[], pick: (row: T) => unknown): number {
  let total = 0;
  for (const row of rows) total += toAmount(pick(row));
  return total;
}
