// The dialog for a new ticket, opened from the helpdesk and the IT page.
import MenuItem from '@mui/material/MenuItem';
import TextField from '@mui/material/TextField';
import { FormDialog, bindField as bind, type Change } from '@/kit';
import type { TicketForm } from './ticketModel';

export function TicketDialog({ open, busy, form, onChange, onClose, onSubmit }: {
  open: boolean; busy: boolean; form: TicketForm; onChange: Change<TicketForm>; onClose: () => void; onSubmit: () => void;
}) {
  return (
    <FormDialog title="Create New Ticket" open={open} busy={busy} submit="Create Ticket" onClose={onClose} onSubmit={onSubmit}>
      <TextField label="Subject" required {...bind(form, onChange, 'subject')} />
      <TextField select label="Priority" {...bind(form, onChange, 'priority')}>
        {[['low', 'Low'], ['medium', 'Medium'], ['high', 'High'], ['urgent', 'Urgent']].map(([v, l]) => <MenuItem key={v} value={v}>{l}</MenuItem>)}
      </TextField>
      <TextField label="Description" required multiline rows={4} {...bind(form, onChange, 'message')} />
    </FormDialog>
  );
}
