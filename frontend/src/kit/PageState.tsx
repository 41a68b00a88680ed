// A page's or a tab's states: a centred spinner while it loads, the load's
// failure in plain words with Retry, and the grey note of an empty list.
import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import CircularProgress from '@mui/material/CircularProgress';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { ErrorNote } from './ErrorNote';

export function Spinner({ text, testId = 'page-loading', minHeight }: { text?: string; testId?: string; minHeight?: number }) {
  return (
    <Stack alignItems="center" justifyContent="center" spacing={2} sx={{ py: 6, minHeight }} data-testid={testId} role="status">
      <CircularProgress />
      {text ? <Typography color="text.secondary" component="div">{text}</Typography> : null}
    </Stack>
  );
}

/** The load's failure with Retry; nothing without an error. */
export function LoadError({ error, onRetry, context, testId }: { error: string | null; onRetry?: () => void; context?: string; testId?: string }) {
  return <ErrorNote error={error} onRetry={onRetry} context={context} testId={testId} />;
}

/** The centred grey note of an empty chart or list. */
export function EmptyNote({ text, height }: { text: ReactNode; height?: number }) {
  return (
    <Box sx={{ height, display: 'grid', placeItems: 'center', textAlign: 'center', px: 2, py: height ? 0 : 4 }}>
      <Typography color="text.secondary" component="div">{text}</Typography>
    </Box>
  );
}
