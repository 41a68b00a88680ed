// The helpdesk's dialogs: a new article, and a ticket's own: who it is
// assigned to, its messages and an answer.
import Button from '@mui/material/Button';
import CircularProgress from '@mui/material/CircularProgress';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import Stack from '@mui/material/Stack';
import MenuItem from '@mui/material/MenuItem';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { useEffect, useState, type ReactNode } from 'react';
import Box from '@mui/material/Box';
import Paper from '@mui/material/Paper';
import { getTicket } from '@/platform/services/helpdesk';
import { users } from '@/platform/services';
import { idText, memberChoices, memberDisplayName, memberIds, type MemberChoice } from '../desk/common';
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

/** Assigns the ticket to a member (an empty id: to no one); answers the back end's reply. */
type Assign = (userId: string) => Promise<{ success?: boolean; error?: string; data?: unknown }>;

type Thread =
  | { state: 'loading' }
  | { state: 'error'; error: string }
  | { state: 'shown'; ticket: Doc; names: Map<string, string>; members: MemberChoice[] };

/** The organisation's members, by every id a record may name them by (none when the list cannot be read). */
async function readMembers(): Promise<{ names: Map<string, string>; members: MemberChoice[] }> {
  const r = await users.usersCommands.getMembers({}).catch(() => null);
  const list = r?.success ? docsOf(r.data) : [];
  return { names: new Map(list.flatMap((m) => memberIds(m).map((id) => [id, memberDisplayName(m)] as const))), members: memberChoices(list) };
}

/** A message's time in the user's locale, or nothing when it has none. */
function messageTime(v: unknown): string {
  const d = new Date(textOf(v));
  return Number.isNaN(d.getTime()) ? '' : localeText(d, undefined, { dateStyle: 'medium', timeStyle: 'short' });
}

/** The ticket and the members, read afresh when the dialog opens; `put` takes the ticket a change answered. */
function useTicket(ticketId: string) {
  const [thread, setThread] = useState<Thread>({ state: 'loading' });
  const [loads, setLoads] = useState(0);
  useEffect(() => {
    let live = true;
    setThread({ state: 'loading' });
    Promise.all([getTicket(ticketId), readMembers()])
      .then(([r, { names, members }]) => {
        if (!live) return;
        if (r?.success && r.data) setThread({ state: 'shown', ticket: r.data, names, members });
        else setThread({ state: 'error', error: r?.error || 'The ticket could not be read.' });
      })
      .catch((e) => live && setThread({ state: 'error', error: thrownText(e) }));
    return () => { live = false; };
  }, [ticketId, loads]);
  const put = (ticket: Doc) => setThread((t) => (t.state === 'shown' ? { ...t, ticket } : t));
  return { thread, retry: () => setLoads((n) => n + 1), put };
}

/** Who the ticket is assigned to, changed at once: a member, or no one. */
function Assignee({ ticket, members, names, onAssign, onAssigned }: {
  ticket: Doc; members: MemberChoice[]; names: Map<string, string>;
  onAssign: Assign; onAssigned: (ticket: Doc) => void;
}) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const current = idText(ticket.assignedTo);
  // An assignee no longer among the members stays a choice, under its id.
  const choices = current && !members.some((m) => m.id === current) ? [...members, { id: current, name: names.get(current) ?? current }] : members;
  const change = async (userId: string) => {
    setBusy(true);
    setError('');
    try {
      const r = await onAssign(userId);
      if (!r.success) throw r.error || 'Failed to assign ticket';
      onAssigned(r.data && typeof r.data === 'object' ? (r.data as Doc) : { ...ticket, assignedTo: userId });
    } catch (e) {
      setError(thrownText(e));
    } finally {
      setBusy(false);
    }
  };
  const who = choices.find((c) => c.id === current)?.name;
  return (
    <TextField select label="Assigned to" value={current} disabled={busy} onChange={(e) => void change(e.target.value)}
      error={error !== ''} helperText={error || (busy ? 'Saving…' : who ? `Assigned to ${who}` : 'No one is assigned yet')}
      slotProps={{ htmlInput: { 'data-testid': 'ticket-assignee' } }}>
      <MenuItem value=""><em>Unassigned</em></MenuItem>
      {choices.map((c) => <MenuItem key={c.id} value={c.id}>{c.name}</MenuItem>)}
    </TextField>
  );
}

/** The ticket's messages, oldest first. */
function Messages({ messages, names, userId }: { messages: Doc[]; names: Map<string, string>; userId: string }) {
  if (messages.length === 0) return <Typography color="text.secondary" variant="body2">No messages yet.</Typography>;
  return (
    <Box data-testid="ticket-messages" sx={{ maxHeight: '40vh', overflowY: 'auto', display: 'flex', flexDirection: 'column', gap: 1 }}>
      {messages.map((m, i) => {
        const author = idText(m.userId) || asText(m.userId);
        const mine = userId !== '' && author === userId;
        const when = messageTime(m.timestamp ?? m.createdAt);
        return (
          <Paper key={i} variant="outlined" data-testid="ticket-message"
            sx={{ p: 1.5, alignSelf: mine ? 'flex-end' : 'flex-start', maxWidth: '90%', bgcolor: mine ? 'action.hover' : undefined }}>
            <Typography variant="caption" color="text.secondary" component="p">
              {[mine ? 'You' : (names.get(author) ?? 'Unknown User'), when].filter(Boolean).join(' · ')}
            </Typography>
            <Typography variant="body2" sx={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}>{textOf(m.message)}</Typography>
          </Paper>
        );
      })}
    </Box>
  );
}

/** A ticket read afresh: its assignee, its messages, then the answer being written. */
function TicketThread({ ticketId, userId, onAssign, onAssigned }: {
  ticketId: string; userId: string;
  onAssign: Assign; onAssigned: (ticket: Doc) => void;
}) {
  const { thread, retry, put } = useTicket(ticketId);
  if (thread.state === 'loading') return <Spinner text="Loading messages…" testId="ticket-messages-loading" minHeight={80} />;
  if (thread.state === 'error') return <LoadError context="Could not load the ticket's messages:" error={thread.error} onRetry={retry} />;
  return (
    <>
      <Assignee ticket={thread.ticket} members={thread.members} names={thread.names} onAssign={onAssign}
        onAssigned={(t) => { put(t); onAssigned(t); }} />
      <Messages messages={docsOf(thread.ticket.messages)} names={thread.names} userId={userId} />
    </>
  );
}

/** The ticket's dialog: who it is assigned to, its messages and an answer. */
export function ReplyDialog({ subject, ticketId, userId, busy, error, text, onChange, onClose, onSubmit, onAssign, onAssigned }: {
  subject: string | null; ticketId: string; userId: string; busy: boolean; error: string; text: string;
  onChange: (t: string) => void; onClose: () => void; onSubmit: () => void;
  onAssign: Assign; onAssigned: (ticket: Doc) => void;
}) {
  return (
    <Shell title={subject ?? 'Ticket'} open={subject !== null} busy={busy} submit="Send reply" error={error} onClose={onClose} onSubmit={onSubmit}>
      {subject !== null && <TicketThread ticketId={ticketId} userId={userId} onAssign={onAssign} onAssigned={onAssigned} />}
      <TextField label="Reply" required multiline rows={4} value={text} onChange={(e) => onChange(e.target.value)} />
    </Shell>
  );
}
