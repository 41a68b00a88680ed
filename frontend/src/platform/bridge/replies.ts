// Reading the commands' replies: the data of a successful envelope, and the
// fields of the records it carries, read the one way every page reads them.
export { errorOf } from "./envelope";

/** A record of a reply: its fields by name. */
export type Rec = Record<string, unknown>;

/** The data of an envelope with success true, else null (also when it has no data). */
export function dataOf<T>(reply: { success?: boolean; data?: T } | null | undefined): T | null {
  return reply && reply.success === true && reply.data !== undefined && reply.data !== null ? reply.data : null;
}

/** The object a successful reply carries; null for a failed reply or one without an object. */
export function recordOf(reply: unknown): Rec | null {
  const r = reply as { success?: boolean; data?: unknown } | null;
  if (!r || r.success !== true || !r.data || typeof r.data !== "object") return null;
  return r.data as Rec;
}

/** The list of a successful reply (empty when it has no list), or null for a failed one. */
export function listOrNull(reply: unknown): Rec[] | null {
  const r = reply as { success?: boolean; data?: unknown } | null;
  if (!r || r.success !== true) return null;
  return Array.isArray(r.data) ? (r.data as Rec[]) : [];
}

/** The list of a successful reply; empty for a failed one or one without a list. */
export const rowsOf = (reply: unknown): Rec[] => listOrNull(reply) ?? [];

/** A text field, or the empty text when it is missing or not a text. */
export const textOf = (v: unknown): string => (typeof v === "string" ? v : "");

/** A value as text: missing or null is empty, a text itself, anything else String(). */
export function asText(v: unknown): string {
  if (v === undefined || v === null) return "";
  return typeof v === "string" ? v : String(v);
}

/** A number field, 0 when missing or not a finite number (a numeric text counts). */
export function numOf(v: unknown): number {
  const n = typeof v === "number" ? v : typeof v === "string" && v.trim() !== "" ? Number(v) : NaN;
  return Number.isFinite(n) ? n : 0;
}

/** A list field, empty when it is not a list. */
export const listOf = <T = Rec>(v: unknown): T[] => (Array.isArray(v) ? (v as T[]) : []);

/** The records of a list field, leaving out anything that is not an object. */
export const docsOf = (v: unknown): Rec[] =>
  listOf<unknown>(v).filter((d): d is Rec => typeof d === "object" && d !== null && !Array.isArray(d));
