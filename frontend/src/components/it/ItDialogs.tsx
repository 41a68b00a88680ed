import Button from '@mui/material/Button';
import CircularProgress from '@mui/material/CircularProgress';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import IconButton from '@mui/material/IconButton';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import CloseIcon from '@mui/icons-material/Close';
import type { ReactNode } from 'react';
import type { AssetForm, TicketForm } from './itModel';
import type { Holder } from './assetHolder';

function FormDialog({ title, open, busy, submit, onClose, onSubmit, children }: {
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

type Change<F> = (f: F) => void;
const bind = <F,>(form: F, onChange: Change<F>, key: keyof F) => ({
  value: form[key] as string,
  onChange: (e: React.ChangeEvent<HTMLInputElement>) => onChange({ ...form, [key]: e.target.value }),
});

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

export function AssetDialog({ open, busy, form, onChange, onClose, onSubmit }: {
  open: boolean; busy: boolean; form: AssetForm; onChange: Change<AssetForm>; onClose: () => void; onSubmit: () => void;
}) {
  return (
    <FormDialog title="Add New Asset" open={open} busy={busy} submit="Create Asset" onClose={onClose} onSubmit={onSubmit}>
      <TextField label="Asset Tag" required helperText="Unique identifier for the asset (e.g., ASSET-001)" {...bind(form, onChange, 'tag')} />
      <TextField label="Type" placeholder="e.g., Server, Laptop, Monitor" {...bind(form, onChange, 'type')} />
      <TextField label="Serial Number" {...bind(form, onChange, 'serial')} />
      <TextField select label="Status" {...bind(form, onChange, 'status')}>
        {[['active', 'Active'], ['maintenance', 'Maintenance'], ['retired', 'Retired'], ['lost', 'Lost']].map(([v, l]) => <MenuItem key={v} value={v}>{l}</MenuItem>)}
      </TextField>
    </FormDialog>
  );
}

export function AssignDialog({ asset, busy, holders, value, onChange, onClose, onSubmit }: {
  asset: string | null; busy: boolean; holders: Holder[]; value: string; onChange: (id: string) => void; onClose: () => void; onSubmit: () => void;
}) {
  return (
    <FormDialog title={asset ? `Assign ${asset}` : 'Assign asset'} open={asset !== null} busy={busy} submit="Assign asset" onClose={onClose} onSubmit={onSubmit}>
      <TextField select label="Member" value={value} onChange={(e) => onChange(e.target.value)} helperText={holders.length ? undefined : 'No members found in your organisation'}>
        {holders.map((h) => <MenuItem key={h.id} value={h.id}>{h.name}</MenuItem>)}
      </TextField>
    </FormDialog>
  );
}
