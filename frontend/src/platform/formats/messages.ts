export type Severity = 'success' | 'error' | 'info' | 'warning';

export interface PageMessage {
  severity: Severity;
  text: string;
}

/** The message of a thrown error, or null for a bare rejection text and the like. */
export function errorText(err: unknown): string | null {
  if (err instanceof Error) return err.message;
  if (err && typeof err === 'object' && typeof (err as { message?: unknown }).message === 'string') {
    return (err as { message: string }).message;
  }
  return null;
}

/** The message of an error object, else the text of a bare rejection. */
export function anyErrorText(err: unknown): string {
  return errorText(err) ?? (typeof err === 'string' ? err : String(err));
}
