// An error in plain words, with the original text under Details and, for a
// failed load, a way to try again. Put it next to the control that was used.
import type { ReactNode } from 'react';
import Alert, { type AlertColor } from '@mui/material/Alert';
import AlertTitle from '@mui/material/AlertTitle';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import { plainError } from './errors';

export interface ErrorNoteProps {
  error: string | null | undefined;
  /** A line before the plain words ("Could not load the classes."). */
  context?: string;
  /** A heading over the words ("Payment failed"). */
  title?: ReactNode;
  /** What was called, for "… could not be reached". */
  service?: string;
  onRetry?: () => void;
  severity?: AlertColor;
  testId?: string;
  children?: ReactNode;
}

export function ErrorDetails({ original }: { original: string }) {
  return (
    <Box component="details" sx={{ mt: 0.5, '& summary': { cursor: 'pointer' } }} data-testid="error-details">
      <summary>Details</summary>
      <Box component="pre" sx={{ m: 0, mt: 0.5, whiteSpace: 'pre-wrap', overflowWrap: 'anywhere', fontSize: 12, fontFamily: 'inherit' }}>
        {original}
      </Box>
    </Box>
  );
}

/** An error text in plain words with its original under Details, for a note or an alert of the page's own. */
export function PlainWords({ text, service, context }: { text: string; service?: string; context?: string }) {
  const plain = plainError(text, service);
  return (
    <>
      {context ? `${context} ${plain.said}` : plain.said}
      {plain.original !== null && <ErrorDetails original={plain.original} />}
    </>
  );
}

export function ErrorNote({ error, context, title, service, onRetry, severity = 'error', testId = 'page-load-error', children }: ErrorNoteProps) {
  if (!error) return null;
  return (
    <Alert
      severity={severity}
      data-testid={testId}
      sx={{ '& .MuiAlert-message': { minWidth: 0, overflowWrap: 'anywhere' } }}
      action={
        onRetry ? (
          <Button color="inherit" size="small" onClick={onRetry}>
            Retry
          </Button>
        ) : undefined
      }
    >
      {title ? <AlertTitle>{title}</AlertTitle> : null}
      <PlainWords text={error} service={service} context={context} />
      {children}
    </Alert>
  );
}
