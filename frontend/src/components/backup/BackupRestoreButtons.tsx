import { useRef, type RefObject } from 'react';
import Button from '@mui/material/Button';
import { RefusalNote } from '@/kit';
import { OWNER_ONLY, useCurrentModuleAccess } from '@/platform/session/access';
import CircularProgress from '@mui/material/CircularProgress';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import CloudDownloadRounded from '@mui/icons-material/CloudDownloadRounded';
import CloudUploadRounded from '@mui/icons-material/CloudUploadRounded';

export function BackupIntro() {
  return (
    <Typography variant="body2" color="text.secondary">
      Export or restore a <strong>.velk</strong> archive with all local JSON databases, users, offline browser data, and encrypted login
      secrets. Restore merges only — records that already exist are skipped, never overwritten.
    </Typography>
  );
}

export function BackupRestoreButtons(props: { disabled: boolean; busy: boolean; onBackup: () => void; onRestore: (file: File | null) => void }) {
  const input = useRef<HTMLInputElement>(null);
  const spinner = props.busy ? <CircularProgress size={16} /> : null;
  // The backup holds and replaces the whole organisation's records: the owner's.
  const access = useCurrentModuleAccess();
  const refusal = access.isReady && !access.isOwner ? OWNER_ONLY : null;
  if (refusal) return <RefusalNote reason={refusal} />;
  return (
    <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
      <Button
        fullWidth
        variant="contained"
        startIcon={spinner ?? <CloudDownloadRounded />}
        disabled={props.disabled}
        onClick={props.onBackup}
        data-testid="backup-button"
      >
        Backup to .velk file
      </Button>
      <Button
        fullWidth
        variant="outlined"
        startIcon={spinner ?? <CloudUploadRounded />}
        disabled={props.disabled}
        onClick={() => input.current?.click()}
        data-testid="restore-button"
      >
        Restore from .velk
      </Button>
      <RestoreFileInput input={input} testId="restore-input" onRestore={props.onRestore} />
    </Stack>
  );
}

/** The hidden picker of a ".velk" archive; the same file can be picked again. */
export function RestoreFileInput(props: { input: RefObject<HTMLInputElement | null>; testId: string; onRestore: (file: File | null) => void }) {
  return (
    <input
      ref={props.input}
      type="file"
      accept=".velk,application/json"
      hidden
      data-testid={props.testId}
      onChange={(e) => {
        const file = e.target.files?.[0] ?? null;
        e.target.value = '';
        props.onRestore(file);
      }}
    />
  );
}
