import Card from '@mui/material/Card';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { BackupIntro, BackupRestoreButtons } from '@/components/backup/BackupRestoreButtons';
import { useBackupRestore } from '@/components/backup/useBackupRestore';
import type { Notify } from './adminTypes';

export function BackupTab({ notify }: { notify: Notify }) {
  const { running, backup, restore } = useBackupRestore(({ severity, text }) => notify(severity === 'warning' ? 'info' : severity, text));
  return (
    <Card sx={{ p: 3 }}>
      <Stack spacing={2}>
        <Typography variant="h6">Backup & Restore</Typography>
        <BackupIntro />
        <BackupRestoreButtons disabled={running} busy={running} onBackup={() => void backup()} onRestore={(f) => void restore(f)} />
        <Typography variant="caption" color="text.secondary">
          Tip: run a backup before major updates or when moving data to another machine. The save dialog lets you choose the folder and
          file name.
        </Typography>
      </Stack>
    </Card>
  );
}
