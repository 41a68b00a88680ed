// The page's message: a snackbar at the bottom centre that hides itself
// after four seconds, marked as success or error.
import { useCallback, useState } from 'react';
import Alert from '@mui/material/Alert';
import Snackbar from '@mui/material/Snackbar';
import type { PageMessage, Severity } from '@/components/message/pageMessage';

export type Notify = (severity: Severity, text: string) => void;

export function useNotice() {
  const [message, setMessage] = useState<PageMessage | null>(null);
  const notify: Notify = useCallback((severity, text) => setMessage({ severity, text }), []);
  return { message, notify, clear: () => setMessage(null) };
}

export function NoticeSnackbar({ message, onClose }: { message: PageMessage | null; onClose: () => void }) {
  return (
    <Snackbar
      open={message !== null}
      autoHideDuration={4000}
      onClose={onClose}
      anchorOrigin={{ vertical: 'bottom', horizontal: 'center' }}
    >
      <Alert severity={message?.severity ?? 'info'} onClose={onClose} variant="filled" data-testid="page-message">
        {message?.text}
      </Alert>
    </Snackbar>
  );
}
