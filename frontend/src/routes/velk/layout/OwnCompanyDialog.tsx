// Starting a company of one's own after a join request was declined: asks
// for the company's name and makes the signed-in account its owner.

import { useState, type FormEvent } from 'react';
import Alert from '@mui/material/Alert';
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogContentText from '@mui/material/DialogContentText';
import DialogTitle from '@mui/material/DialogTitle';
import TextField from '@mui/material/TextField';
import { createOrganization } from '@/platform/services/orgs';
import { errorText } from '@/platform/formats/messages';

export function OwnCompanyDialog({ open, onClose, onCreated }: { open: boolean; onClose: () => void; onCreated: () => void }) {
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const blank = name.trim() === '';

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (blank || busy) return;
    setBusy(true);
    setError('');
    try {
      const reply = await createOrganization({ name: name.trim() });
      if (!reply?.success) setError(reply?.error || 'The company could not be created');
      else onCreated();
    } catch (err) {
      setError(errorText(err) || 'The company could not be created');
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog open={open} onClose={busy ? undefined : onClose} fullWidth maxWidth="xs" data-testid="own-company-dialog">
      <form onSubmit={(e) => void submit(e)} noValidate>
        <DialogTitle>Create my own company</DialogTitle>
        <DialogContent>
          <DialogContentText sx={{ mb: 2 }}>
            You become the owner of the new company and can use every module at once.
          </DialogContentText>
          <TextField
            autoFocus
            fullWidth
            required
            label="Company name"
            value={name}
            onChange={(e) => setName(e.target.value)}
            disabled={busy}
            slotProps={{ htmlInput: { 'data-testid': 'own-company-name', maxLength: 200 } }}
          />
          {error && (
            <Alert severity="error" sx={{ mt: 2 }} data-testid="own-company-error">
              {error}
            </Alert>
          )}
        </DialogContent>
        <DialogActions>
          <Button onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button type="submit" variant="contained" disabled={blank || busy} data-testid="own-company-create">
            {busy ? 'Creating…' : 'Create company'}
          </Button>
        </DialogActions>
      </form>
    </Dialog>
  );
}
