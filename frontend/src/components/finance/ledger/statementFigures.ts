// How the statements word their results: a loss reads as a loss, signed.
import { formatMoney, toAmount } from '@/platform/formats';

export function netResult(netIncome: unknown): { label: 'Net income' | 'Net loss'; amount: string } {
  const n = toAmount(netIncome);
  return { label: n < 0 ? 'Net loss' : 'Net income', amount: formatMoney(n) };
}

/** Balance-sheet figures with their sign (equity below 0 shows as such). */
export const signedMoney = (value: unknown): string => formatMoney(value);
