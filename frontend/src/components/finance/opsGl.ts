import { toAmount } from '@/platform/formats';

/** The Ops ↔ GL comparison: in sync below one dollar of difference. */
export function opsGlDelta(opsNet: unknown, glNet: unknown): { delta: number; inSync: boolean } {
  const delta = toAmount(glNet) - toAmount(opsNet);
  return { delta, inSync: Math.abs(delta) < 1 };
}
