// Changes the app could not read from its change log (a damaged disk, a file
// copied in from another computer) and set aside so that every other record
// opens: said plainly, with the file they lie in and the read's own error
// under Details. The notes come with the back end's health record.
import { useEffect, useState } from 'react';
import Alert from '@mui/material/Alert';
import AlertTitle from '@mui/material/AlertTitle';
import Stack from '@mui/material/Stack';
import { ErrorDetails } from '@/kit';
import { healthCheck, type SetAsideNote } from '@/platform/services/system';

export function SetAsideNotes({ notes }: { notes: SetAsideNote[] | undefined }) {
  if (!notes || notes.length === 0) return null;
  return (
    <Stack spacing={1} data-testid="set-aside-notes">
      {notes.map((note) => (
        <Alert
          key={note.file}
          severity="warning"
          data-testid="set-aside-note"
          sx={{ '& .MuiAlert-message': { minWidth: 0, overflowWrap: 'anywhere' } }}
        >
          <AlertTitle>Some recent changes were set aside</AlertTitle>
          {note.message}
          {note.cause && <ErrorDetails original={note.cause} />}
        </Alert>
      ))}
    </Stack>
  );
}

/** The notes of the back end's health record, asked for once; none while it has not answered or cannot be reached. */
export function useSetAsideNotes(): SetAsideNote[] {
  const [notes, setNotes] = useState<SetAsideNote[]>([]);
  useEffect(() => {
    let live = true;
    healthCheck()
      .then((health) => {
        if (live) setNotes(Array.isArray(health?.setAside) ? health.setAside : []);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  return notes;
}
