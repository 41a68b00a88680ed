// Saving a file the page made (CSV, PDF, templates): a temporary link to a
// blob, which the desktop shell turns into a download (a save dialog for a
// person, or the folder in VARKONA_DOWNLOAD_DIR).

export function downloadBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

export function downloadText(text: string, fileName: string, type = 'text/plain;charset=utf-8'): void {
  downloadBlob(new Blob([text], { type }), fileName);
}

/** Today's date as YYYY-MM-DD in UTC, the date that export file names end in. */
export function todayUtc(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}
