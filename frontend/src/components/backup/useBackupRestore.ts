// Backup to and restore from a ".velk" archive, with the message texts both
// the settings page and the administration page show.

import { useState } from 'react';
import { applyArchive, archiveText, backupFileName, buildArchive, countKeys, parseArchiveFile, summarizeRestore } from '@/store/backup/archive';
import { SaveCancelled, saveBackupText } from '@/store/backup/saveFile';
import { anyErrorText, type PageMessage } from '@/platform/formats/messages';

export function useBackupRestore(report: (message: PageMessage) => void, afterRestore?: () => void) {
  const [running, setRunning] = useState(false);

  const backup = async () => {
    setRunning(true);
    try {
      const archive = await buildArchive();
      const saved = await saveBackupText(archiveText(archive), backupFileName());
      const files = countKeys((archive.server as { files?: unknown } | null)?.files);
      const keys = countKeys(archive.client.localStorage);
      const lead = saved.how === 'picker' ? 'Backup saved to ' : 'Backup downloaded as ';
      report({ severity: 'success', text: `${lead}${saved.name} — ${files} database file(s), ${keys} browser store key(s)` });
    } catch (err) {
      if (!(err instanceof SaveCancelled)) report({ severity: 'error', text: `Backup failed: ${anyErrorText(err)}` });
    } finally {
      setRunning(false);
    }
  };

  const restore = async (file: File | null | undefined) => {
    if (!file) return;
    setRunning(true);
    try {
      const archive = parseArchiveFile(file.name, await file.text());
      const result = await applyArchive(archive);
      report({ severity: 'success', text: `Restore complete (existing data kept): ${summarizeRestore(result)}` });
      afterRestore?.();
    } catch (err) {
      report({ severity: 'error', text: `Restore failed: ${anyErrorText(err)}` });
    } finally {
      setRunning(false);
    }
  };

  return { running, backup, restore };
}
