// A page's loading and error states: a centred spinner while it loads, and
// the load's failure with a way to try again.
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import CircularProgress from '@mui/material/CircularProgress';

export function CenteredSpinner() {
  return (
    <Box sx={{ minHeight: 320, display: 'grid', placeItems: 'center' }} data-testid="page-loading">
      <CircularProgress />
    </Box>
  );
}

export function LoadError({ error, onRetry }: { error: string | null; onRetry: () => void }) {
  if (!error) return null;
  return (
    <Alert
      severity="error"
      data-testid="page-load-error"
      action={
        <Button color="inherit" size="small" onClick={onRetry}>
          Retry
        </Button>
      }
    >
      {error}
    </Alert>
  );
}
