import { useCallback, useEffect, useState } from 'react';
import Alert from '@mui/material/Alert';
import Accordion from '@mui/material/Accordion';
import AccordionDetails from '@mui/material/AccordionDetails';
import AccordionSummary from '@mui/material/AccordionSummary';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CircularProgress from '@mui/material/CircularProgress';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import ExpandMoreRounded from '@mui/icons-material/ExpandMoreRounded';
import MemoryRounded from '@mui/icons-material/MemoryRounded';
import { SetAsideNotes } from '@/components/data-safety/SetAsideNotes';
import { breakWhereNeeded, softBreaks } from '@/kit';
import { getAppPaths, healthCheck, listDbCollections, type AppPaths, type HealthRecord } from '@/platform/services/system';

const UNREACHABLE = 'The desktop back end could not be reached. Restart the app if this keeps happening.';

interface Status {
  health: HealthRecord;
  paths: AppPaths;
  collections: Array<{ exists?: unknown; doc_count?: unknown }>;
}

export function collectionLine(collections: Status['collections']): string | null {
  const present = collections.filter((c) => c.exists === true);
  if (present.length === 0) return null;
  const docs = present.reduce((sum, c) => sum + (typeof c.doc_count === 'number' ? c.doc_count : 0), 0);
  return `${present.length} collection file(s) on disk (${docs} documents)`;
}

/** The status in plain words: the version, and that the app's data service answers. */
export function healthLine(health: HealthRecord): string {
  return `Version ${health.version} — OK: the app's data service is running`;
}

/** refreshKey: a change reloads the status (after a restore, say). */
export function BackendStatusCard({ refreshKey = 0 }: { refreshKey?: number }) {
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const [status, setStatus] = useState<Status | null>(null);

  const load = useCallback(async () => {
    setLoading(true);
    setError('');
    try {
      const [health, paths, collections] = await Promise.all([healthCheck(), getAppPaths(), listDbCollections()]);
      setStatus({ health, paths, collections: Array.isArray(collections) ? collections : [] });
    } catch (err) {
      setError(err instanceof Error && err.message ? err.message : UNREACHABLE);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load, refreshKey]);

  const line = status ? collectionLine(status.collections) : null;
  return (
    <Card sx={{ p: 3 }} data-testid="backend-status">
      <Stack direction="row" spacing={1.5} alignItems="center" sx={{ mb: 1 }}>
        <MemoryRounded color="primary" />
        <Typography variant="h6" sx={{ flex: 1 }}>
          App status
        </Typography>
      </Stack>
      <Typography variant="body2" color="text.secondary" sx={{ mb: 2 }}>
        Your records, sign-in and administration data are kept by the app on this computer.
      </Typography>
      <Stack spacing={1.5}>
        {loading && (
          <Stack direction="row" spacing={1} alignItems="center">
            <CircularProgress size={18} />
            <Typography variant="body2">Checking the app's data service…</Typography>
          </Stack>
        )}
        {error && <Alert severity="error">{error}</Alert>}
        {status && (
          <Alert severity="success" data-testid="backend-health">
            {healthLine(status.health)}
          </Alert>
        )}
        <SetAsideNotes notes={status?.health.setAside} />
        <Accordion disableGutters variant="outlined" data-testid="settings-advanced" sx={{ '&:before': { display: 'none' } }}>
          <AccordionSummary expandIcon={<ExpandMoreRounded />} data-testid="settings-advanced-toggle">
            <Typography fontWeight={600}>Advanced</Typography>
          </AccordionSummary>
          <AccordionDetails>
            <Stack spacing={1.5}>
              {status ? (
                <>
                  <Typography variant="body2" sx={{ fontFamily: 'monospace' }}>
                    {`Back end: ${status.health.backend} v${status.health.version}`}
                  </Typography>
                  <Box data-testid="backend-paths">
                    <Typography variant="subtitle2">Data paths</Typography>
                    <Typography variant="body2" sx={{ fontFamily: 'monospace', ...breakWhereNeeded }}>
                      {softBreaks(`Root: ${status.paths.data_root}`)}
                    </Typography>
                    <Typography variant="body2" sx={{ fontFamily: 'monospace', ...breakWhereNeeded }}>
                      {softBreaks(`DB: ${status.paths.db_dir}`)}
                    </Typography>
                    <Typography variant="body2" sx={{ fontFamily: 'monospace', ...breakWhereNeeded }}>
                      {softBreaks(`Secrets: ${status.paths.secrets_dir}`)}
                    </Typography>
                  </Box>
                  <Typography variant="body2" data-testid="backend-collections">
                    {line ?? 'No collection files on disk yet'}
                  </Typography>
                </>
              ) : (
                <Typography variant="body2" color="text.secondary">
                  {loading ? 'Loading…' : 'No details available'}
                </Typography>
              )}
              <Box>
                <Button size="small" variant="outlined" disabled={loading} onClick={() => void load()} data-testid="settings-refresh-status">
                  Refresh backend status
                </Button>
              </Box>
            </Stack>
          </AccordionDetails>
        </Accordion>
      </Stack>
    </Card>
  );
}
