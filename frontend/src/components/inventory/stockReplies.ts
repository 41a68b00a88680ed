// Readings of the stock, currency and procurement replies, and a delete with its notes.

/** The error of a failed reply, else the fixed text. */
export function replyError(reply: unknown, fallback: string): string {
  const e = reply && typeof reply === "object" ? (reply as { error?: unknown }).error : undefined;
  return typeof e === "string" && e ? e : fallback;
}

export const listOf = (reply: unknown): Record<string, unknown>[] => {
  const r = reply as { success?: boolean; data?: unknown } | null;
  return r?.success && Array.isArray(r.data) ? (r.data as Record<string, unknown>[]) : [];
};

export type ShowNote = (severity: "success" | "error", text: string) => void;

/** A delete with its two notes; the list reloads after a success. */
export async function deleteWithNote(
  run: () => Promise<{ success: boolean }>,
  texts: { done: string; failed: string },
  show: ShowNote,
  reload: () => void,
): Promise<void> {
  try {
    const r = await run();
    if (r.success) {
      show("success", texts.done);
      reload();
    } else show("error", texts.failed);
  } catch {
    show("error", "An error occurred while deleting");
  }
}

export { thrownText } from "@/kit";
