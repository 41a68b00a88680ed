// Saving a backup: through the web view's save-file picker when it offers
// one, else as a download through a temporary link.

export class SaveCancelled extends Error {
  constructor() {
    super('Backup cancelled');
  }
}

interface SavePickerWindow {
  showSaveFilePicker?: (options: unknown) => Promise<{
    name?: string;
    createWritable: () => Promise<{ write: (data: Blob) => Promise<void>; close: () => Promise<void> }>;
  }>;
}

export interface SavedFile {
  name: string;
  how: 'picker' | 'download';
}

const withExtension = (name: string) => (name.endsWith('.velk') ? name : `${name}.velk`);

export async function saveBackupText(text: string, suggestedName: string): Promise<SavedFile> {
  const name = withExtension(suggestedName);
  const blob = new Blob([text], { type: 'application/json' });
  const picker = (window as unknown as SavePickerWindow).showSaveFilePicker;
  if (typeof picker === 'function') {
    try {
      const handle = await picker({
        suggestedName: name,
        types: [{ description: 'Varkona backup', accept: { 'application/json': ['.velk'] } }],
      });
      const writable = await handle.createWritable();
      await writable.write(blob);
      await writable.close();
      return { name: withExtension(handle.name || name), how: 'picker' };
    } catch (err) {
      if (err instanceof DOMException && err.name === 'AbortError') throw new SaveCancelled();
      console.warn('save-file picker failed, downloading instead', err);
    }
  }
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
  return { name, how: 'download' };
}
