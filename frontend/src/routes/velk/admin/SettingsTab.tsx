import { useCallback, useEffect, useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CircularProgress from '@mui/material/CircularProgress';
import FormControlLabel from '@mui/material/FormControlLabel';
import Link from '@mui/material/Link';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Switch from '@mui/material/Switch';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { Link as RouterLink } from 'react-router';
import { updateOrganization } from '@/platform/services/admin';
import { getFinanceSettings, updateFinanceSettings } from '@/platform/services/finance';
import { getOrganization } from '@/platform/services/orgs';
import { anyErrorText } from '@/platform/formats/messages';
import { isBrandColour } from '@/platform/frame';
import { applyOrgTheme, saveOrgTheme } from '../layout/orgTheme';
import { DEFAULT_FINANCE_SETTINGS, orgSettingsPatch, settingsFormOf, type OrgSettingsForm } from './orgSettingsForm';
import { DEFAULT_TAGLINE } from './receiptDesign';
import type { Notify } from './adminTypes';

const TIMEZONES: Array<[string, string]> = [
  ['Africa/Harare', 'Harare (CAT)'],
  ['Africa/Johannesburg', 'Johannesburg (SAST)'],
  ['Africa/Lagos', 'Lagos (WAT)'],
  ['Africa/Nairobi', 'Nairobi (EAT)'],
  ['UTC', 'UTC'],
  ['Europe/London', 'London (GMT/BST)'],
  ['America/New_York', 'New York (ET)'],
  ['Asia/Dubai', 'Dubai (GST)'],
];
const DATE_FORMATS: Array<[string, string]> = [
  ['mdy', 'MM/DD/YYYY'],
  ['dmy', 'DD/MM/YYYY'],
  ['ymd', 'YYYY-MM-DD'],
];
const CURRENCIES = ['USD', 'ZWL', 'ZAR', 'EUR', 'GBP'];

/** A reply that did not succeed ends the save with its error, else the fallback. */
function ensure(reply: { success?: boolean; error?: string } | null | undefined, fallback: string): void {
  if (!reply?.success) throw new Error(reply?.error || fallback);
}

function Select({ label, value, options, onChange }: { label: string; value: string; options: Array<[string, string]>; onChange: (v: string) => void }) {
  return (
    <TextField select label={label} value={value} onChange={(e) => onChange(e.target.value)} fullWidth>
      {options.map(([v, l]) => (
        <MenuItem key={v} value={v}>
          {l}
        </MenuItem>
      ))}
    </TextField>
  );
}

function Toggle({ label, hint, checked, onChange }: { label: string; hint?: string; checked: boolean; onChange: (v: boolean) => void }) {
  return (
    <Box>
      <FormControlLabel control={<Switch checked={checked} onChange={(e) => onChange(e.target.checked)} />} label={label} />
      {hint && (
        <Typography variant="caption" color="text.secondary" component="div" sx={{ ml: 6 }}>
          {hint}
        </Typography>
      )}
    </Box>
  );
}

export function SettingsTab({ companyId, notify }: { companyId: string | undefined; notify: Notify }) {
  const [form, setForm] = useState<OrgSettingsForm>(() => settingsFormOf({}, {}));
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const set = <K extends keyof OrgSettingsForm>(key: K, value: OrgSettingsForm[K]) => setForm((f) => ({ ...f, [key]: value }));

  const load = useCallback(async () => {
    if (!companyId) return;
    setLoading(true);
    try {
      const [org, finance] = await Promise.all([getOrganization(companyId), getFinanceSettings(companyId)]);
      if (!org?.success) throw new Error(org?.error || 'Organization not found');
      const next = settingsFormOf(org.data, finance?.success ? finance.data : null);
      const stored = (org.data?.themeSettings as { primaryColor?: unknown } | undefined)?.primaryColor;
      if (typeof stored === 'string') applyOrgTheme({ primaryColor: stored });
      setForm(next);
    } catch (err) {
      notify('error', `Failed to load settings: ${anyErrorText(err)}`);
    } finally {
      setLoading(false);
    }
  }, [companyId, notify]);

  useEffect(() => {
    void load();
  }, [load]);

  const run = async (name: string, steps: (id: string) => Promise<void>) => {
    if (!companyId) {
      notify('error', 'Company ID not found');
      return;
    }
    setSaving(true);
    try {
      await steps(companyId);
      notify('success', `${name} saved`);
      await load();
    } catch (err) {
      notify('error', anyErrorText(err));
    } finally {
      setSaving(false);
    }
  };

  const freshOrg = async (id: string) => {
    const org = await getOrganization(id);
    ensure(org, 'Organization not found');
    return org.data;
  };

  const saveGeneral = () =>
    run('General settings', async (id) => {
      const finance = await getFinanceSettings(id);
      const current = finance?.success && finance.data ? finance.data : DEFAULT_FINANCE_SETTINGS;
      ensure(await updateFinanceSettings(id, { ...current, defaultCurrency: form.defaultCurrency }), 'Failed to save currency');
      const org = await freshOrg(id);
      ensure(await updateOrganization(id, orgSettingsPatch(org, form, ['timezone', 'dateFormat'])), 'Failed to save organisation settings');
    });

  const saveNotifications = () =>
    run('Notification settings', async (id) => {
      const patch = { notificationSettings: { email: form.email, sms: form.sms, push: form.push } };
      ensure(await updateOrganization(id, patch), 'Failed to save notifications');
    });

  const saveOperations = () =>
    run('Operations settings', async (id) => {
      const org = await freshOrg(id);
      const keys: Array<keyof OrgSettingsForm> = ['timezone', 'dateFormat', 'lowStockAlerts', 'receiptFooter', 'phone', 'tagline'];
      ensure(await updateOrganization(id, orgSettingsPatch(org, form, keys)), 'Failed to save operations settings');
    });

  const colourOk = isBrandColour(form.primaryColor);
  const saveAppearance = () =>
    run('Theme settings', async (id) => {
      if (!isBrandColour(form.primaryColor)) throw new Error('The brand colour is not a colour');
      const theme = { darkMode: form.darkMode, primaryColor: form.primaryColor.trim() };
      ensure(await updateOrganization(id, { themeSettings: theme }), 'Failed to save theme');
      saveOrgTheme(theme);
    });

  const copyId = async () => {
    try {
      await navigator.clipboard.writeText(companyId ?? '');
      notify('success', 'Organisation ID copied');
    } catch {
      notify('error', 'Could not copy to clipboard');
    }
  };

  if (loading) {
    return (
      <Box sx={{ display: 'flex', justifyContent: 'center', py: 4 }}>
        <CircularProgress />
      </Box>
    );
  }

  const saveButton = (label: string, action: () => Promise<void>) => (
    <Button variant="contained" disabled={saving} onClick={() => void action()}>
      {label}
    </Button>
  );

  return (
    <Stack spacing={2}>
      <Alert severity="info">
        Settings are saved per organisation and apply to all members. Finance cashier categories are configured in{' '}
        <Link component={RouterLink} to="/finance">
          Finance → Configuration
        </Link>
      </Alert>
      <Card sx={{ p: 3 }}>
        <Typography variant="h6" sx={{ mb: 2 }}>
          General
        </Typography>
        <Stack spacing={2}>
          <Stack direction="row" spacing={2} alignItems="center">
            <Typography variant="body2">Organisation ID</Typography>
            <Typography sx={{ fontFamily: 'monospace' }}>{companyId || '—'}</Typography>
            <Button size="small" onClick={() => void copyId()}>
              Copy
            </Button>
          </Stack>
          <Select label="Timezone" value={form.timezone} options={TIMEZONES} onChange={(v) => set('timezone', v)} />
          <Select label="Date format" value={form.dateFormat} options={DATE_FORMATS} onChange={(v) => set('dateFormat', v)} />
          <Select label="Default currency" value={form.defaultCurrency} options={CURRENCIES.map((c) => [c, c])} onChange={(v) => set('defaultCurrency', v)} />
          <Stack direction="row" spacing={1} justifyContent="flex-end">
            <Button variant="outlined" onClick={() => void load()}>
              Reset
            </Button>
            {saveButton('Save general', saveGeneral)}
          </Stack>
        </Stack>
      </Card>
      <Card sx={{ p: 3 }}>
        <Typography variant="h6" sx={{ mb: 2 }}>
          Notification preferences
        </Typography>
        <Toggle label="Email notifications" hint="Billing, join requests, and system alerts" checked={form.email} onChange={(v) => set('email', v)} />
        <Toggle label="SMS notifications" hint="Payment confirmations and urgent alerts" checked={form.sms} onChange={(v) => set('sms', v)} />
        <Toggle label="Push notifications" hint="In-browser alerts while using the app" checked={form.push} onChange={(v) => set('push', v)} />
        <Stack direction="row" justifyContent="flex-end">{saveButton('Save notifications', saveNotifications)}</Stack>
      </Card>
      <Card sx={{ p: 3 }}>
        <Typography variant="h6" sx={{ mb: 2 }}>
          Operations
        </Typography>
        <Stack spacing={2}>
          <Toggle
            label="Low stock alerts"
            hint="Highlight reorder levels on the inventory dashboard"
            checked={form.lowStockAlerts}
            onChange={(v) => set('lowStockAlerts', v)}
          />
          <TextField
            label="Receipt phone number"
            placeholder="+1 555 0100"
            helperText="Shown on POS receipts when the phone line is enabled"
            value={form.phone}
            onChange={(e) => set('phone', e.target.value)}
          />
          <TextField
            label="Receipt tagline"
            placeholder={DEFAULT_TAGLINE}
            helperText="Short line under your company name on receipts"
            value={form.tagline}
            onChange={(e) => set('tagline', e.target.value)}
          />
          <TextField
            label="Receipt footer text"
            placeholder="Thank you for your business!"
            helperText="Shown on POS receipts and printed invoices"
            multiline
            minRows={2}
            value={form.receiptFooter}
            onChange={(e) => set('receiptFooter', e.target.value)}
          />
          <Stack direction="row" justifyContent="flex-end">{saveButton('Save operations', saveOperations)}</Stack>
        </Stack>
      </Card>
      <Card sx={{ p: 3 }}>
        <Typography variant="h6" sx={{ mb: 2 }}>
          Appearance
        </Typography>
        <Stack spacing={2}>
          <Stack direction="row" spacing={2} alignItems="center">
            <Typography variant="body2">Brand primary colour</Typography>
            <input type="color" value={form.primaryColor} onChange={(e) => set('primaryColor', e.target.value)} aria-label="Brand primary colour picker" />
            <TextField
              size="small"
              value={form.primaryColor}
              onChange={(e) => set('primaryColor', e.target.value)}
              error={!colourOk}
              helperText={colourOk ? ' ' : 'Enter a colour as # and 3 or 6 hex digits, like #0AA775'}
              slotProps={{ htmlInput: { 'data-testid': 'brand-colour-input', 'aria-label': 'Brand primary colour' } }}
            />
            <Box sx={{ width: 32, height: 32, borderRadius: 1, bgcolor: colourOk ? form.primaryColor : 'transparent', border: 1, borderColor: 'divider' }} />
          </Stack>
          <Stack direction="row" justifyContent="flex-end">
            <Button variant="contained" disabled={saving || !colourOk} onClick={() => void saveAppearance()} data-testid="save-appearance">
              Save appearance
            </Button>
          </Stack>
        </Stack>
      </Card>
    </Stack>
  );
}
