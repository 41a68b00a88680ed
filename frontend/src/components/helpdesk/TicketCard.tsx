import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import type { ReactNode } from 'react';
import { localDate, statusChipLabel } from '../desk/common';
import { isAssigned, priorityLabel, priorityTone, statusTone, ticketDescription, ticketSubject } from './ticketModel';
import { ToneChip } from '@/kit';
import { type Rec as Doc } from '@/platform/bridge/replies';

/** One ticket: subject, status and priority chips, first message, date and assignment, then its actions. */
export function TicketCard({ ticket, actions }: { ticket: Doc; actions?: ReactNode }) {
  const replies = Array.isArray(ticket.messages) ? ticket.messages.length - 1 : 0;
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%' }}>
      <Stack spacing={1}>
        <Stack direction="row" spacing={1} alignItems="flex-start" justifyContent="space-between">
          <Typography fontWeight={700} sx={{ wordBreak: 'break-word' }}>{ticketSubject(ticket)}</Typography>
          <Stack direction="row" spacing={0.5} flexShrink={0}>
            <ToneChip label={statusChipLabel(ticket.status, 'OPEN')} tone={statusTone(ticket.status)} />
            <ToneChip label={priorityLabel(ticket.priority)} tone={priorityTone(ticket.priority)} />
          </Stack>
        </Stack>
        <Typography variant="body2" color="text.secondary" sx={{ whiteSpace: 'pre-wrap', wordBreak: 'break-word' }}>
          {ticketDescription(ticket)}
        </Typography>
        <Stack direction="row" spacing={1} alignItems="center">
          <Typography variant="caption" color="text.secondary">Created: {localDate(ticket.createdAt)}</Typography>
          {isAssigned(ticket) && <Chip size="small" variant="outlined" label="Assigned" />}
          {replies > 0 && <Typography variant="caption" color="text.secondary">{replies === 1 ? '1 reply' : `${replies} replies`}</Typography>}
        </Stack>
        {actions}
      </Stack>
    </Card>
  );
}
