// Reading the analytics replies: the data object of a successful envelope
// and nested figures inside it.
import type { Envelope } from '@/platform/bridge/command';

export type Figures = Record<string, unknown>;

export function dataOf(reply: Envelope<unknown> | null | undefined): Figures | null {
  if (!reply || reply.success !== true) return null;
  const data = reply.data;
  return data && typeof data === 'object' && !Array.isArray(data) ? (data as Figures) : null;
}

/** figures[group][key], or undefined. */
export function pick(figures: Figures | null, group: string, key: string): unknown {
  const inner = figures?.[group];
  return inner && typeof inner === 'object' ? (inner as Figures)[key] : undefined;
}

/** The settled value of a call, null for a rejected one or a failure reply. */
export function settledData(result: PromiseSettledResult<Envelope<unknown> | null>): Figures | null {
  return result.status === 'fulfilled' ? dataOf(result.value) : null;
}
