// The helpdesk's tickets: counts, tabs by status and the cards, with a new
// ticket, a status moved on, an answer sent and an assignee chosen from the
// page.

import { useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Grid from '@mui/material/Grid';
import LinearProgress from '@mui/material/LinearProgress';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import AddIcon from '@mui/icons-material/Add';
import CheckCircleIcon from '@mui/icons-material/CheckCircleOutline';
import ScheduleIcon from '@mui/icons-material/Schedule';
import SupportIcon from '@mui/icons-material/SupportAgent';
import WarningIcon from '@mui/icons-material/WarningAmber';
import { helpdesk } from '@/platform/services';
import { FigureCard, SectionTitle, TabStrip } from '@/kit';
import { TicketDialog } from './TicketDialog';
import { ReplyDialog } from './HelpdeskDialogs';
import { CardGrid, Empty } from './sections';
import { useTicketPages } from './ticketPages';
import { TicketCard } from './TicketCard';
import { nextStatus, replyMessage } from './ticketActions';
import { EMPTY_TICKET, isAssigned, ticketKey, ticketPayload, ticketSubject, type TicketForm } from './ticketModel';
import { asText, type Rec as Doc } from '@/platform/bridge/replies';

type Reply = { success?: boolean; error?: string };
const failure = (r: Reply | null, fallback: string) => (r && !r.success ? r.error || fallback : fallback);

export function TicketsSection({ orgId, userId }: { orgId: string; userId: string }) {
  const [tab, setTab] = useState(0);
  const [note, setNote] = useState<{ tone: 'success' | 'error'; text: string } | null>(null);
  const [creating, setCreating] = useState<TicketForm | null>(null);
  const [answering, setAnswering] = useState<{ ticket: Doc; text: string } | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const [dialogError, setDialogError] = useState('');

  // The counts and one page of the tab's tickets, asked of the back end.
  const { rows: shown, counts, loading, reload, pager } = useTicketPages(orgId, tab);

  /** Runs one change; on success reloads the list and says so, else keeps the dialog with the error. */
  async function run(key: string, call: () => Promise<Reply>, done: string, failed: string, inDialog: boolean) {
    setBusy(key);
    setDialogError('');
    try {
      const r = await call();
      if (!r.success) throw r;
      setCreating(null);
      setAnswering(null);
      setNote({ tone: 'success', text: done });
      void reload();
    } catch (e) {
      const text = typeof e === 'string' ? e : failure(e as Reply, failed);
      if (inDialog) setDialogError(text);
      else setNote({ tone: 'error', text });
    } finally {
      setBusy(null);
    }
  }

  const create = () => {
    if (!creating) return;
    if (!creating.subject || !creating.message) return setDialogError('Please fill in all required fields');
    void run('create', () => helpdesk.createTicket(ticketPayload(creating, orgId, userId)), 'Ticket created successfully', 'Failed to create ticket', true);
  };
  const answer = () => {
    if (!answering) return;
    if (!answering.text.trim()) return setDialogError('Please write a reply');
    const id = asText(answering.ticket._id);
    void run('reply', () => helpdesk.addMessageToTicket(id, replyMessage(answering.text, userId)), 'Reply sent', 'Failed to send reply', true);
  };
  const move = (t: Doc, status: string) =>
    void run(`status-${asText(t._id)}`, () => helpdesk.updateTicket(asText(t._id), { status }), 'Ticket status updated', 'Failed to update ticket', false);

  const open = (t: Doc) => { setDialogError(''); setAnswering({ ticket: t, text: '' }); };
  // An assignment is saved at once and the dialog stays open; the list shows it when read again.
  const assign = (userId: string) => helpdesk.assignTicket(asText(answering?.ticket._id), userId);
  const assigned = (t: Doc) => {
    setNote({ tone: 'success', text: isAssigned(t) ? 'Ticket assigned' : 'Ticket unassigned' });
    void reload();
  };

  const actions = (t: Doc) => {
    const next = nextStatus(t);
    const id = asText(t._id);
    return (
      <Stack direction="row" spacing={1} flexWrap="wrap" useFlexGap>
        {next && (
          <Button size="small" variant="outlined" disabled={busy !== null} onClick={() => move(t, next.status)} data-testid={`ticket-next-${id}`}>
            {next.label}
          </Button>
        )}
        <Button size="small" disabled={busy !== null} onClick={() => open(t)} data-testid={`ticket-reply-${id}`}>
          Reply
        </Button>
        <Button size="small" disabled={busy !== null} onClick={() => open(t)} data-testid={`ticket-assign-${id}`}>
          {isAssigned(t) ? 'Reassign' : 'Assign'}
        </Button>
      </Stack>
    );
  };

  return (
    <Box>
      <SectionTitle title="Support Tickets" subtitle="Manage support tickets, escalations, and track resolution metrics."
        actions={<Button variant="contained" startIcon={<AddIcon />} onClick={() => { setDialogError(''); setCreating(EMPTY_TICKET); }}>New Ticket</Button>} />
      {note && <Alert severity={note.tone} onClose={() => setNote(null)} sx={{ mb: 2 }}>{note.text}</Alert>}
      {loading ? <LinearProgress /> : (
        <Stack spacing={2}>
          <Grid container spacing={2}>
            {[
              { label: 'Total Tickets', value: counts.total, color: '#455a64', icon: <SupportIcon /> },
              { label: 'Open', value: counts.open, color: '#d32f2f', icon: <WarningIcon /> },
              { label: 'In Progress', value: counts.inProgress, color: '#ed6c02', icon: <ScheduleIcon /> },
              { label: 'Resolved', value: counts.resolved, color: '#2e7d32', icon: <CheckCircleIcon /> },
            ].map((c) => <Grid key={c.label} size={{ xs: 12, sm: 6, md: 3 }}><FigureCard {...c} /></Grid>)}
          </Grid>
          <TabStrip value={tab} onChange={(v) => setTab(v)}>
            {['All Tickets', 'Open', 'In Progress', 'Resolved'].map((t) => <Tab key={t} label={t} />)}
          </TabStrip>
          {shown.length === 0 ? <Empty icon={<SupportIcon sx={{ fontSize: 56, opacity: 0.3 }} />} text="No tickets found" /> : (
            <CardGrid items={shown} keyOf={ticketKey} render={(t) => <TicketCard ticket={t} actions={actions(t)} />} />
          )}
          {pager}
        </Stack>
      )}
      <TicketDialog open={creating !== null} busy={busy === 'create'} form={creating ?? EMPTY_TICKET} onChange={setCreating} onClose={() => setCreating(null)} onSubmit={create} />
      {creating !== null && dialogError && <Alert severity="error" sx={{ position: 'fixed', bottom: 16, right: 16, zIndex: 1400 }}>{dialogError}</Alert>}
      <ReplyDialog subject={answering ? ticketSubject(answering.ticket) : null} ticketId={answering ? asText(answering.ticket._id) : ''} userId={userId} busy={busy === 'reply'} error={dialogError} text={answering?.text ?? ''}
        onChange={(text) => answering && setAnswering({ ...answering, text })} onClose={() => setAnswering(null)} onSubmit={answer}
        onAssign={assign} onAssigned={assigned} />
    </Box>
  );
}
