import { useCallback, useEffect, useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CircularProgress from '@mui/material/CircularProgress';
import Divider from '@mui/material/Divider';
import IconButton from '@mui/material/IconButton';
import List from '@mui/material/List';
import ListItem from '@mui/material/ListItem';
import ListItemText from '@mui/material/ListItemText';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import BackupRounded from '@mui/icons-material/BackupRounded';
import CloudSyncRounded from '@mui/icons-material/CloudSyncRounded';
import DeleteOutlineRounded from '@mui/icons-material/DeleteOutlineRounded';
import StorageRounded from '@mui/icons-material/StorageRounded';
import { BackupIntro, BackupRestoreButtons } from '@/components/backup/BackupRestoreButtons';
import { useBackupRestore } from '@/components/backup/useBackupRestore';
import { anyErrorText, type PageMessage } from '@/platform/formats/messages';
import { OfflineStore } from '@/store/offlineStore';
import { SyncManager } from '@/store/syncManager';
import { SyncQueue } from '@/store/syncQueue';
import { BackendStatusCard } from './BackendStatusCard';
import { useOnlineFlag } from './useOnlineFlag';

function CardHead({ icon, title, line }: { icon: React.ReactNode; title: string; line: React.ReactNode }) {
  return (
    <Box sx={{ mb: 2 }}>
      <Stack direction="row" spacing={1.5} alignItems="center">
        {icon}
        <Typography variant="h6">{title}</Typography>
      </Stack>
      {typeof line === 'string' ? (
        <Typography variant="body2" color="text.secondary">
          {line}
        </Typography>
      ) : (
        line
      )}
    </Box>
  );
}

export default function SettingsPage() {
  const [message, setMessage] = useState<PageMessage | null>(null);
  const [busy, setBusy] = useState(false);
  const [pending, setPending] = useState(0);
  const [files, setFiles] = useState<string[]>([]);
  const [syncing, setSyncing] = useState(SyncManager.isSyncing());
  const online = useOnlineFlag();

  const reload = useCallback(async () => {
    setPending(await SyncQueue.size().catch(() => 0));
    try {
      setFiles(await OfflineStore.listFiles());
    } catch (err) {
      console.error('could not list offline files', err);
    }
  }, []);

  useEffect(() => {
    const stop = SyncManager.onSyncStatusChange(setSyncing);
    void reload();
    return () => {
      stop();
    };
  }, [reload]);

  const [statusKey, setStatusKey] = useState(0);
  const backupRestore = useBackupRestore(setMessage, () => {
    void reload();
    setStatusKey((k) => k + 1);
  });
  const locked = busy || backupRestore.running;

  const syncNow = async () => {
    if (!online) {
      setMessage({ severity: 'error', text: 'You must be online to sync' });
      return;
    }
    setBusy(true);
    try {
      const { success, failed } = await SyncManager.sync();
      setMessage({ severity: 'success', text: `Sync completed: ${success} succeeded, ${failed} failed` });
      await reload();
    } catch (err) {
      setMessage({ severity: 'error', text: `Sync failed: ${anyErrorText(err)}` });
    } finally {
      setBusy(false);
    }
  };

  const deleteFile = async (name: string) => {
    try {
      await OfflineStore.deleteFile(name);
    } catch (err) {
      console.error('could not delete the offline file', err);
    }
    await reload();
  };

  const clearAll = async () => {
    if (!window.confirm('Are you sure you want to clear all offline data? This cannot be undone.')) return;
    setBusy(true);
    try {
      await SyncQueue.clear();
      for (const name of files) await OfflineStore.deleteFile(name);
      setMessage({ severity: 'success', text: 'Offline data cleared' });
      await reload();
    } catch (err) {
      setMessage({ severity: 'error', text: `Failed to clear data: ${anyErrorText(err)}` });
    } finally {
      setBusy(false);
    }
  };

  return (
    <Box sx={{ maxWidth: 800, mx: 'auto' }}>
      <Typography variant="h4" component="h1" sx={{ mb: 3 }}>
        Offline Settings
      </Typography>
      <Stack spacing={3}>
        {message && (
          <Alert severity={message.severity} onClose={() => setMessage(null)} data-testid="settings-message">
            {message.text}
          </Alert>
        )}
        <BackendStatusCard refreshKey={statusKey} />
        <Card sx={{ p: 3 }}>
          <CardHead icon={<CloudSyncRounded color="primary" />} title="Sync Data" line="Sync your offline changes with the server when you're back online." />
          <Typography variant="body2">
            Pending items: <strong>{pending}</strong>
          </Typography>
          <Typography variant="body2" color="text.secondary" sx={{ mb: 2 }}>
            Status: {syncing ? 'Syncing...' : online ? 'Online' : 'Offline'}
          </Typography>
          <Button
            fullWidth
            variant="contained"
            disabled={!online || syncing || locked || pending === 0}
            startIcon={busy ? <CircularProgress size={16} /> : undefined}
            onClick={() => void syncNow()}
          >
            {syncing ? 'Syncing...' : 'Sync Now'}
          </Button>
        </Card>
        <Card sx={{ p: 3 }}>
          <CardHead icon={<BackupRounded color="primary" />} title="Backup & Restore" line={<BackupIntro />} />
          <BackupRestoreButtons
            disabled={locked}
            busy={locked}
            onBackup={() => void backupRestore.backup()}
            onRestore={(file) => void backupRestore.restore(file)}
          />
        </Card>
        <Card sx={{ p: 3 }}>
          <CardHead icon={<StorageRounded color="primary" />} title="Offline Storage" line="Manage your offline data files." />
          <List dense data-testid="offline-files">
            {files.length === 0 ? (
              <ListItem>
                <ListItemText primary="No offline files" secondary="Files will appear here when you work offline" />
              </ListItem>
            ) : (
              files.map((name) => (
                <ListItem
                  key={name}
                  secondaryAction={
                    <IconButton edge="end" aria-label={`Delete ${name}`} onClick={() => void deleteFile(name)}>
                      <DeleteOutlineRounded />
                    </IconButton>
                  }
                >
                  <ListItemText primary={name} />
                </ListItem>
              ))
            )}
          </List>
          <Divider sx={{ my: 2 }} />
          <Button variant="outlined" color="error" disabled={locked || files.length === 0} onClick={() => void clearAll()}>
            Clear All Offline Data
          </Button>
        </Card>
      </Stack>
    </Box>
  );
}
