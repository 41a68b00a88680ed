import { toAmount } from '@/platform/formats';

/**
 * The Ops ↔ GL comparison, like with like: operations count payroll at its
 * gross while the ledger carries the employer's cost, so the employer's NSSA
 * (from the summary) is a line of its own and the operational side is taken
 * with it before the two nets are compared. In sync below one dollar.
 */
export function opsGlDelta(
  opsNet: unknown,
  glNet: unknown,
  employerNssa: unknown = 0,
): { delta: number; inSync: boolean; employerNssa: number; opsComparable: number } {
  const nssa = Math.max(0, toAmount(employerNssa));
  const opsComparable = toAmount(opsNet) - nssa;
  const delta = toAmount(glNet) - opsComparable;
  return { delta, inSync: Math.abs(delta) < 1, employerNssa: nssa, opsComparable };
}
