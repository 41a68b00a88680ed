// The reply envelope of most commands, and the small helpers the service
// modules use to write arguments and to reduce a few replies.

/** { success, data, error }: data and error are left out when absent. */
export interface ApiResponse<T = unknown> {
  success: boolean;
  data?: T;
  error?: string;
}

/** Result of the reducing service functions (deletes, approvals, rights). */
export interface OpResult {
  success: boolean;
  error?: string;
}

/** An optional argument: the value, or an explicit null when none was given. */
export function opt<T>(value: T | null | undefined): T | null {
  return value === undefined ? null : value;
}

/** A date argument: ISO 8601 UTC text for a valid Date object, otherwise
 *  undefined (the key is then left out of the argument object). */
export function isoDate(value: unknown): string | undefined {
  if (!(value instanceof Date) || Number.isNaN(value.getTime())) return undefined;
  return value.toISOString();
}

/** Drops the keys whose value is undefined ("given keys only"). */
export function compact<T extends Record<string, unknown>>(args: T): Partial<T> {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(args)) if (v !== undefined) out[k] = v;
  return out as Partial<T>;
}

function isEnvelope(reply: unknown): reply is ApiResponse {
  return !!reply && typeof reply === "object";
}

function succeeded(reply: unknown): reply is ApiResponse {
  return isEnvelope(reply) && reply.success === true;
}

/** The error text of a failed reply when present, else the fixed text. */
export function errorOf(reply: unknown, fallback: string): string {
  const e = isEnvelope(reply) ? reply.error : undefined;
  return typeof e === "string" && e !== "" ? e : fallback;
}

/** Deletes: success only when the reply succeeded with a truthy data. */
export function reduceDelete(reply: unknown, fallback: string): OpResult {
  if (succeeded(reply) && reply.data) return { success: true };
  return { success: false, error: errorOf(reply, fallback) };
}

/** Approvals and rights: success when the reply succeeded. */
export function reduceSuccess(reply: unknown, fallback: string): OpResult {
  if (succeeded(reply)) return { success: true };
  return { success: false, error: errorOf(reply, fallback) };
}

export type DataResult<T> = { success: true; data: T | undefined } | { success: false; error: string };

/** Success with the reply's data carried along. */
export function reduceWithData<T = unknown>(reply: unknown, fallback: string): DataResult<T> {
  if (succeeded(reply)) return { success: true, data: reply.data as T | undefined };
  return { success: false, error: errorOf(reply, fallback) };
}

/** The reply's data on success, else null. */
export function dataOrNull<T = unknown>(reply: unknown): T | null {
  if (succeeded(reply)) return (reply.data ?? null) as T | null;
  return null;
}

/** The fields of the reply's data placed beside success (bulk imports). */
export function reduceSpread<T extends Record<string, unknown>>(
  reply: unknown,
  fallback: string,
): ({ success: true } & Partial<T>) | { success: false; error: string } {
  if (succeeded(reply)) {
    const d = reply.data;
    const fields = d && typeof d === "object" && !Array.isArray(d) ? (d as Partial<T>) : {};
    return { ...fields, success: true } as { success: true } & Partial<T>;
  }
  return { success: false, error: errorOf(reply, fallback) };
}
