import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import { STAGES, contactIdText, type ContactForm, type DealForm } from './crmModel';
import { textOf, type Rec as Doc } from '@/platform/bridge/replies';

export function ContactDialog({ open, editing, form, onChange, onClose, onSave }: {
  open: boolean;
  editing: boolean;
  form: ContactForm;
  onChange: (f: ContactForm) => void;
  onClose: () => void;
  onSave: () => void;
}) {
  const field = (key: keyof ContactForm) => ({
    value: form[key],
    onChange: (e: React.ChangeEvent<HTMLInputElement>) => onChange({ ...form, [key]: e.target.value }),
  });
  return (
    <Dialog open={open} onClose={onClose} fullWidth maxWidth="sm">
      <DialogTitle>{editing ? 'Edit contact' : 'New contact'}</DialogTitle>
      <DialogContent>
        <Stack spacing={2} sx={{ mt: 1 }}>
          <TextField label="Name" required {...field('name')} />
          <TextField label="Company" {...field('company')} />
          <TextField label="Email" type="email" {...field('email')} />
          <TextField label="Phone" {...field('phone')} />
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="contained" onClick={onSave}>{editing ? 'Save' : 'Create'}</Button>
      </DialogActions>
    </Dialog>
  );
}

export function DealDialog({ open, editing, form, contacts, onChange, onClose, onSave }: {
  open: boolean;
  editing: boolean;
  form: DealForm;
  contacts: Doc[];
  onChange: (f: DealForm) => void;
  onClose: () => void;
  onSave: () => void;
}) {
  const field = (key: keyof DealForm) => ({
    value: form[key],
    onChange: (e: React.ChangeEvent<HTMLInputElement>) => onChange({ ...form, [key]: e.target.value }),
  });
  return (
    <Dialog open={open} onClose={onClose} fullWidth maxWidth="sm">
      <DialogTitle>{editing ? 'Edit deal' : 'New deal'}</DialogTitle>
      <DialogContent>
        <Stack spacing={2} sx={{ mt: 1 }}>
          <TextField select label="Contact" disabled={editing} {...field('contactId')}>
            {contacts.map((c, i) => {
              const id = contactIdText(c);
              const company = textOf(c.company);
              return (
                <MenuItem key={`${id}-${i}`} value={id}>
                  {textOf(c.name)}{company ? ` · ${company}` : ''}
                </MenuItem>
              );
            })}
          </TextField>
          <TextField label="Deal name" required {...field('name')} />
          <TextField label="Value (USD)" type="number" {...field('value')} />
          <TextField select label="Stage" {...field('stage')}>
            {STAGES.map((s) => <MenuItem key={s.id} value={s.id}>{s.label}</MenuItem>)}
          </TextField>
          <TextField label="Probability %" type="number" {...field('probability')} />
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="contained" onClick={onSave}>{editing ? 'Save' : 'Add deal'}</Button>
      </DialogActions>
    </Dialog>
  );
}
