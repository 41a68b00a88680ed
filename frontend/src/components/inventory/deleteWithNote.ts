// A delete with its two notes: done or failed, and the list reloaded after a success.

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
