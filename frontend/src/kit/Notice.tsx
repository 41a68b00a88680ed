// The page's message: a snackbar at the bottom centre, clear of the page's
// title, that hides itself after a while; marked as success or error. An
// error is said in plain words with the original text under Details.
import { useCallback, useMemo, useRef, useState } from 'react';
import Alert from '@mui/material/Alert';
import Snackbar from '@mui/material/Snackbar';
import type { PageMessage, Severity } from '@/platform/formats/messages';
import { PlainWords } from './ErrorNote';

export type { PageMessage, Severity };
export type Notify = (severity: Severity, text: string) => void;

export interface NoticeOptions {
  /** How long a success stays; an error stays longer. */
  duration?: number;
  position?: 'center' | 'right';
  testId?: string;
  /** What the page calls, for "… could not be reached". */
  service?: string;
}

function NoticeText({ message, service }: { message: PageMessage; service?: string }) {
  return message.severity === 'error' ? <PlainWords text={message.text} service={service} /> : <>{message.text}</>;
}

// Each message shown gets a number of its own: a snackbar counts its time
// from when it opens, so a message that takes an open one's place is shown
// in a snackbar of its own (keyed by the number) for its whole time, not
// for what was left of the other's. Going back to none keeps the number,
// so the last message slides away as it closes.
const messageNumbers = new WeakMap<PageMessage, number>();
let lastNumber = 0;
function numberOf(message: PageMessage): number {
  let n = messageNumbers.get(message);
  if (n === undefined) {
    n = ++lastNumber;
    messageNumbers.set(message, n);
  }
  return n;
}

export function NoticeSnackbar({ message, onClose, duration = 4000, position = 'center', testId = 'page-message', service }: NoticeOptions & { message: PageMessage | null; onClose: () => void }) {
  const shown = useRef(0);
  if (message) shown.current = numberOf(message);
  return (
    <Snackbar
      key={shown.current}
      open={message !== null}
      autoHideDuration={message?.severity === 'error' ? Math.max(duration, 5000) : duration}
      onClose={(_e, reason) => reason !== 'clickaway' && onClose()}
      anchorOrigin={{ vertical: 'bottom', horizontal: position }}
    >
      {message ? (
        <Alert
          severity={message.severity}
          onClose={onClose}
          variant="filled"
          data-testid={testId}
          sx={{ width: '100%', whiteSpace: 'pre-line', '& .MuiAlert-message': { minWidth: 0, overflowWrap: 'anywhere' } }}
        >
          <NoticeText message={message} service={service} />
        </Alert>
      ) : undefined}
    </Snackbar>
  );
}

/** The page's message and its snackbar: `notify(severity, text)`, or `show(text)` for a success. */
export function useNotice(options: NoticeOptions = {}) {
  const [message, setMessage] = useState<PageMessage | null>(null);
  const notify: Notify = useCallback((severity, text) => setMessage({ severity, text }), []);
  const show = useCallback((text: string, severity: Severity = 'success') => setMessage({ severity, text }), []);
  const clear = useCallback(() => setMessage(null), []);
  const { duration, position, testId, service } = options;
  const element = useMemo(
    () => <NoticeSnackbar message={message} onClose={clear} duration={duration} position={position} testId={testId} service={service} />,
    [message, clear, duration, position, testId, service],
  );
  return { message, notify, show, clear, element };
}

/** A page's note as a success or a failure. */
export type PageNote = { ok: boolean; text: string };
export const noteMessage = (note: PageNote | null): PageMessage | null => (note ? { severity: note.ok ? 'success' : 'error', text: note.text } : null);
