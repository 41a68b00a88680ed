// The helpdesk's dialogs: a new article, and an answer to a ticket.
import Button from '@mui/material/Button';
import CircularProgress from '@mui/material/CircularProgress';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import type { ReactNode } from 'react';
import type { ArticleForm } from './ticketActions';

function Shell({ title, open, busy, submit, error, onClose, onSubmit, children }: {
  title: string; open: boolean; busy: boolean; submit: string; error: string; onClose: () => void; onSubmit: () => void; children: ReactNode;
}) {
  return (
    <Dialog open={open} onClose={onClose} fullWidth maxWidth="sm">
      <DialogTitle>{title}</DialogTitle>
      <DialogContent>
        <Stack spacing={2} sx={{ mt: 1 }}>
          {children}
          {error && <Typography color="error" variant="body2">{error}</Typography>}
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose} disabled={busy}>Cancel</Button>
        <Button variant="contained" onClick={onSubmit} disabled={busy} startIcon={busy ? <CircularProgress size={16} /> : undefined}>{submit}</Button>
      </DialogActions>
    </Dialog>
  );
}

export function ArticleDialog({ open, busy, error, form, onChange, onClose, onSubmit }: {
  open: boolean; busy: boolean; error: string; form: ArticleForm; onChange: (f: ArticleForm) => void; onClose: () => void; onSubmit: () => void;
}) {
  const field = (key: keyof ArticleForm) => ({ value: form[key], onChange: (e: React.ChangeEvent<HTMLInputElement>) => onChange({ ...form, [key]: e.target.value }) });
  return (
    <Shell title="New Article" open={open} busy={busy} submit="Create Article" error={error} onClose={onClose} onSubmit={onSubmit}>
      <TextField label="Title" required {...field('title')} />
      <TextField label="Category" placeholder="e.g., FAQ, Billing, Setup" {...field('category')} />
      <TextField label="Content" required multiline rows={5} {...field('content')} />
    </Shell>
  );
}

export function ReplyDialog({ subject, busy, error, text, onChange, onClose, onSubmit }: {
  subject: string | null; busy: boolean; error: string; text: string; onChange: (t: string) => void; onClose: () => void; onSubmit: () => void;
}) {
  return (
    <Shell title={subject ? `Reply to “${subject}”` : 'Reply'} open={subject !== null} busy={busy} submit="Send reply" error={error} onClose={onClose} onSubmit={onSubmit}>
      <TextField label="Reply" required multiline rows={4} value={text} onChange={(e) => onChange(e.target.value)} />
    </Shell>
  );
}
