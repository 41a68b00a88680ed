// What a tab shows around its content: a spinner on the first load and the
// reason a load failed.

import Alert from '@mui/material/Alert';
import CircularProgress from '@mui/material/CircularProgress';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';

export function Spinner({ text }: { text: string }) {
  return (
    <Stack alignItems="center" spacing={1.5} sx={{ py: 6 }} data-testid="tab-loading">
      <CircularProgress size={32} />
      <Typography color="text.secondary" variant="body2">
        {text}
      </Typography>
    </Stack>
  );
}

export function LoadError({ what, error }: { what: string; error: string | null }) {
  if (!error) return null;
  return (
    <Alert severity="warning" data-testid="load-error">
      {`Could not load ${what}: ${error}`}
    </Alert>
  );
}
