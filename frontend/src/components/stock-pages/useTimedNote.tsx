// The pages' timed notes at the top centre: successes for 3 s, errors for 5 s.
import { useCallback, useState } from "react";
import { Alert, Snackbar } from "@mui/material";
import type { PageMessage, Severity } from "@/components/message/pageMessage";

export function useTimedNote() {
  const [note, setNote] = useState<PageMessage | null>(null);
  const show = useCallback((severity: Severity, text: string) => setNote({ severity, text }), []);
  const element = (
    <Snackbar
      open={!!note}
      anchorOrigin={{ vertical: "top", horizontal: "center" }}
      autoHideDuration={note?.severity === "error" ? 5000 : 3000}
      onClose={(_e, reason) => reason !== "clickaway" && setNote(null)}
    >
      <Alert severity={note?.severity ?? "info"} onClose={() => setNote(null)} data-testid="page-note">
        {note?.text}
      </Alert>
    </Snackbar>
  );
  return { show, element };
}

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

/** The text of a thrown error, else the fixed text. */
export const thrownText = (err: unknown, fallback = "An error occurred") =>
  err instanceof Error ? err.message : typeof err === "string" ? err : fallback;
