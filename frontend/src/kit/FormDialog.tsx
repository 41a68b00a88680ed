// A dialog holding a short form: a title with a close button, the fields one
// under another, Cancel and the submit button (a spinner while it works).
import Button from '@mui/material/Button';
import CircularProgress from '@mui/material/CircularProgress';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import IconButton from '@mui/material/IconButton';
import Stack from '@mui/material/Stack';
import CloseIcon from '@mui/icons-material/Close';
import type { ChangeEvent, ReactNode } from 'react';

export function FormDialog({ title, open, busy, submit, onClose, onSubmit, children }: {
  title: string; open: boolean; busy: boolean; submit: string; onClose: () => void; onSubmit: () => void; children: ReactNode;
}) {
  return (
    <Dialog open={open} onClose={onClose} fullWidth maxWidth="sm">
      <DialogTitle sx={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center' }}>
        {title}
        <IconButton aria-label="Close" onClick={onClose} size="small"><CloseIcon /></IconButton>
      </DialogTitle>
      <DialogContent><Stack spacing={2} sx={{ mt: 1 }}>{children}</Stack></DialogContent>
      <DialogActions>
        <Button onClick={onClose} disabled={busy}>Cancel</Button>
        <Button variant="contained" onClick={onSubmit} disabled={busy} startIcon={busy ? <CircularProgress size={16} /> : undefined}>{submit}</Button>
      </DialogActions>
    </Dialog>
  );
}

export type Change<F> = (f: F) => void;

/** A text field's value and change handler for one key of a form. */
export const bindField = <F,>(form: F, onChange: Change<F>, key: keyof F) => ({
  value: form[key] as string,
  onChange: (e: ChangeEvent<HTMLInputElement>) => onChange({ ...form, [key]: e.target.value }),
});
