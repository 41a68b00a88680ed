// On a computer with no accounts yet: bring a backup over before anyone
// signs up. The back end accepts this only while the data root holds no
// account.

import { useRef, useState } from 'react';
import Alert from '@mui/material/Alert';
import Button from '@mui/material/Button';
import CircularProgress from '@mui/material/CircularProgress';
import Stack from '@mui/material/Stack';
import RestoreRounded from '@mui/icons-material/RestoreRounded';
import { notifyOfflineAuthChanged } from '@/platform/session';
import { RestoreFileInput } from '@/components/backup/BackupRestoreButtons';
import { useBackupRestore } from '@/components/backup/useBackupRestore';
import type { PageMessage } from '@/platform/formats/messages';

/** offer: whether the button shows; the outcome stays shown once the restored profiles appear. */
export function FirstRunRestore({ offer }: { offer: boolean }) {
  const [message, setMessage] = useState<PageMessage | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const { running, restore } = useBackupRestore(setMessage, () => notifyOfflineAuthChanged());
  return (
    <Stack spacing={1}>
      {offer && (
        <Button
          fullWidth
          variant="text"
          startIcon={running ? <CircularProgress size={16} /> : <RestoreRounded />}
          disabled={running}
          onClick={() => input.current?.click()}
          data-testid="first-run-restore"
        >
          Restore from backup
        </Button>
      )}
      <RestoreFileInput input={input} testId="first-run-restore-input" onRestore={(file) => void restore(file)} />
      {message && (
        <Alert severity={message.severity} onClose={() => setMessage(null)} data-testid="first-run-restore-message">
          {message.text}
        </Alert>
      )}
    </Stack>
  );
}
