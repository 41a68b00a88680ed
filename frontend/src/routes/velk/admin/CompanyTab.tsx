import { useRef, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import ButtonBase from '@mui/material/ButtonBase';
import Card from '@mui/material/Card';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { updateOrganization } from '@/platform/services/admin';
import type { Notify } from './adminTypes';

export interface CompanyForm {
  name: string;
  email: string;
  address: string;
  taxId: string;
  logoUrl: string;
}

export function CompanyTab(props: {
  form: CompanyForm;
  setForm: (f: CompanyForm) => void;
  companyId: string | undefined;
  notify: Notify;
  reload: () => void;
}) {
  const { form, setForm, notify } = props;
  const [saving, setSaving] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const set = (key: keyof CompanyForm) => (e: React.ChangeEvent<HTMLInputElement>) => setForm({ ...form, [key]: e.target.value });

  const chooseLogo = (file: File | undefined) => {
    if (!file) return;
    const reader = new FileReader();
    reader.onload = () => setForm({ ...form, logoUrl: String(reader.result ?? '') });
    reader.readAsDataURL(file);
  };

  const save = async () => {
    if (!props.companyId) {
      notify('error', 'Company ID not found');
      return;
    }
    setSaving(true);
    try {
      const patch: Record<string, unknown> = { name: form.name, email: form.email, address: form.address, taxId: form.taxId };
      if (form.logoUrl) patch.logoUrl = form.logoUrl;
      const reply = await updateOrganization(props.companyId, patch);
      if (reply?.success) {
        notify('success', 'Company profile updated successfully');
        props.reload();
      } else {
        notify('error', reply?.error || 'Failed to update company');
      }
    } catch {
      notify('error', 'Failed to save company profile');
    } finally {
      setSaving(false);
    }
  };

  return (
    <Card sx={{ p: 3 }}>
      <Typography variant="h6" sx={{ mb: 2 }}>
        Company Information
      </Typography>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={3}>
        <Stack spacing={1} alignItems="center" sx={{ width: 200, flexShrink: 0 }}>
          <ButtonBase
            onClick={() => fileInput.current?.click()}
            sx={{ width: 200, height: 200, borderRadius: 3, border: '2px dashed', borderColor: 'divider', overflow: 'hidden' }}
          >
            {form.logoUrl ? (
              <Box component="img" src={form.logoUrl} alt="Company logo" sx={{ width: '100%', height: '100%', objectFit: 'contain' }} />
            ) : (
              <Typography color="text.secondary">Upload Logo</Typography>
            )}
          </ButtonBase>
          <Button size="small" onClick={() => fileInput.current?.click()}>
            Change Logo
          </Button>
          <input ref={fileInput} type="file" accept="image/*" hidden onChange={(e) => chooseLogo(e.target.files?.[0])} />
          <Typography variant="caption" color="text.secondary" textAlign="center">
            Company logo will be displayed on receipts, invoices, and other company documents. Recommended size: 200x200px
          </Typography>
        </Stack>
        <Stack spacing={2} sx={{ flex: 1 }}>
          <TextField label="Company Name" value={form.name} onChange={set('name')} slotProps={{ htmlInput: { 'data-testid': 'company-name' } }} />
          <TextField label="Tax ID / Registration Number" value={form.taxId} onChange={set('taxId')} />
          <TextField label="Email" type="email" value={form.email} onChange={set('email')} />
          <TextField label="Address" value={form.address} onChange={set('address')} />
          <Stack direction="row" spacing={1} justifyContent="flex-end">
            <Button variant="outlined" onClick={props.reload}>
              Cancel
            </Button>
            <Button variant="contained" disabled={saving || form.name === ''} onClick={() => void save()}>
              Save Changes
            </Button>
          </Stack>
        </Stack>
      </Stack>
    </Card>
  );
}
