import MenuItem from '@mui/material/MenuItem';
import TextField from '@mui/material/TextField';
import { FormDialog, bindField as bind, type Change } from '@/kit';
import type { AssetForm } from './itModel';
import type { Holder } from './assetHolder';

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
