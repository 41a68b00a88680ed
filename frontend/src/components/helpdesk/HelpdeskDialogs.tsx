// The helpdesk's dialogs: a new article, and an answer to a ticket beside
// the ticket's messages.
import Button from '@mui/material/Button';
import CircularProgress from '@mui/material/CircularProgress';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { useEffect, useState, type ReactNode } from 'react';
import Box from '@mui/material/Box';
import Paper from '@mui/material/Paper';
import { getTicket } from '@/platform/services/helpdesk';
import { users } from '@/platform/services';
import { memberDisplayName, memberId } from '../desk/common';
import { localeText } from '@/platform/formats';
import { asText, docsOf, textOf, type Rec as Doc } from '@/platform/bridge/replies';
import { LoadError, Spinner, thrownText } from '@/kit';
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

type Thread = { state: 'loading' } | { state: 'error'; error: string } | { state: 'shown'; messages: Doc[]; names: Map<string, string> };

/** Who wrote each message: the members' names by id (none when the list cannot be read). */
async function memberNames(): Promise<Map<string, string>> {
  const r = await users.usersCommands.getMembers({}).catch(() => null);
  return new Map(r?.success ? docsOf(r.data).map((m) => [memberId(m), memberDisplayName(m)]) : []);
}

/** A message's time in the user's locale, or nothing when it has none. */
function messageTime(v: unknown): string {
  const d = new Date(textOf(v));
  return Number.isNaN(d.getTime()) ? '' : localeText(d, undefined, { dateStyle: 'medium', timeStyle: 'short' });
}

/** The ticket's messages, oldest first, read afresh when the dialog opens. */
function Messages({ ticketId, userId }: { ticketId: string; userId: string }) {
  const [thread, setThread] = useState<Thread>({ state: 'loading' });
  const [loads, setLoads] = useState(0);
  useEffect(() => {
    let live = true;
    setThread({ state: 'loading' });
    Promise.all([getTicket(ticketId), memberNames()])
      .then(([r, names]) => {
        if (!live) return;
        if (r?.success) setThread({ state: 'shown', messages: r.data ? docsOf(r.data.messages) : [], names });
        else setThread({ state: 'error', error: r?.error || 'The ticket could not be read.' });
      })
      .catch((e) => live && setThread({ state: 'error', error: thrownText(e) }));
    return () => { live = false; };
  }, [ticketId, loads]);
  if (thread.state === 'loading') return <Spinner text="Loading messages…" testId="ticket-messages-loading" minHeight={80} />;
  if (thread.state === 'error')
    return <LoadError context="Could not load the ticket's messages:" error={thread.error} onRetry={() => setLoads((n) => n + 1)} />;
  if (thread.messages.length === 0) return <Typography color="text.secondary" variant="body2">No messages yet.</Typography>;
  return (
    <Box data-testid="ticket-messages" sx={{ maxHeight: '40vh', overflowY: 'auto', display: 'flex', flexDirection: 'column', gap: 1 }}>
      {thread.messages.map((m, i) => {
        const author = asText(m.userId);
        const mine = userId !== '' && author === userId;
        const when = messageTime(m.timestamp ?? m.createdAt);
        return (
          <Paper key={i} variant="outlined" data-testid="ticket-message"
            sx={{ p: 1.5, alignSelf: mine ? 'flex-end' : 'flex-start', maxWidth: '90%', bgcolor: mine ? 'action.hover' : undefined }}>
            <Typography variant="caption" color="text.secondary" component="p">
              {[mine ? 'You' : (thread.names.get(author) ?? 'Unknown User'), when].filter(Boolean).join(' · ')}
            </Typography>
            <Typography variant="body2" sx={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}>{textOf(m.message)}</Typography>
          </Paper>
        );
      })}
    </Box>
  );
}

export function ReplyDialog({ subject, ticketId, userId, busy, error, text, onChange, onClose, onSubmit }: {
  subject: string | null; ticketId: string; userId: string; busy: boolean; error: string; text: string;
  onChange: (t: string) => void; onClose: () => void; onSubmit: () => void;
}) {
  return (
    <Shell title={subject ? `Reply to “${subject}”` : 'Reply'} open={subject !== null} busy={busy} submit="Send reply" error={error} onClose={onClose} onSubmit={onSubmit}>
      {subject !== null && <Messages ticketId={ticketId} userId={userId} />}
      <TextField label="Reply" required multiline rows={4} value={text} onChange={(e) => onChange(e.target.value)} />
    </Shell>
  );
}
