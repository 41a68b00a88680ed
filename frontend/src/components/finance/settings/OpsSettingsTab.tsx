// Operations settings: the default currency and the cashier register's lists.
import { useEffect, useState } from 'react';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Chip from '@mui/material/Chip';
import IconButton from '@mui/material/IconButton';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import DeleteOutlineRounded from '@mui/icons-material/DeleteOutlineRounded';
import TuneRounded from '@mui/icons-material/TuneRounded';
import * as finance from '@/platform/services/finance';
import { DEFAULT_FINANCE_SETTINGS, type AccountCategory, type FinanceSettings, type PaymentType } from '../money';
import { useOrg } from '@/platform/session';
import { SettingsFrame } from './SettingsFrame';
import { newCategory, newPaymentType } from './settingsRules';
import { RefusalNote, useNotice, useRefusal } from '@/kit';
import { recordOf } from '@/platform/bridge/replies';

const CURRENCIES = ['USD', 'ZWL', 'ZAR', 'EUR', 'GBP'];

function EntryList<T extends PaymentType>(props: {
  title: string;
  description: string;
  entries: T[];
  placeholder: string;
  label: string;
  withSlug?: boolean;
  onAdd: (name: string) => void;
  onRemove: (id: string) => void;
}) {
  const [text, setText] = useState('');
  const add = () => {
    if (!text.trim()) return;
    props.onAdd(text);
    setText('');
  };
  return (
    <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
      <CardContent>
        <Typography fontWeight={700}>{props.title}</Typography>
        <Typography variant="body2" color="text.secondary" sx={{ mb: 1 }}>
          {props.description}
        </Typography>
        {props.entries.map((e) => (
          <Stack key={e.id} direction="row" spacing={1} alignItems="center" sx={{ py: 0.5 }}>
            <Typography sx={{ flex: 1, minWidth: 0 }} noWrap>
              {e.name}
            </Typography>
            {props.withSlug ? <Chip size="small" variant="outlined" label={(e as unknown as AccountCategory).slug} /> : null}
            <IconButton size="small" aria-label={`Remove ${e.name}`} disabled={props.entries.length <= 1} onClick={() => props.onRemove(e.id)}>
              <DeleteOutlineRounded fontSize="small" />
            </IconButton>
          </Stack>
        ))}
        <Stack direction="row" spacing={1} sx={{ mt: 1 }}>
          <TextField
            size="small"
            label={props.label}
            placeholder={props.placeholder}
            value={text}
            onChange={(e) => setText(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') add();
            }}
            sx={{ flex: 1 }}
          />
          <Button onClick={add}>Add</Button>
        </Stack>
      </CardContent>
    </Card>
  );
}

export default function OpsSettingsTab() {
  const refusal = useRefusal('finance_update_finance_settings_cmd');
  const { orgId, userKey } = useOrg();
  const [currency, setCurrency] = useState(DEFAULT_FINANCE_SETTINGS.defaultCurrency);
  const [categories, setCategories] = useState<AccountCategory[]>(DEFAULT_FINANCE_SETTINGS.accountCategories);
  const [types, setTypes] = useState<PaymentType[]>(DEFAULT_FINANCE_SETTINGS.paymentTypes);
  const [saving, setSaving] = useState({ general: false, cashier: false });
  const general = useNotice({ duration: 4000, position: 'center', testId: 'finance-message' });
  const cashier = useNotice({ duration: 4000, position: 'center', testId: 'finance-message' });

  useEffect(() => {
    if (!orgId) return;
    let live = true;
    finance
      .getFinanceSettings(orgId)
      .then((reply) => {
        const s = recordOf(reply) as Partial<FinanceSettings> | null;
        if (!live || !s) return;
        if (s.defaultCurrency) setCurrency(s.defaultCurrency);
        if (Array.isArray(s.accountCategories)) setCategories(s.accountCategories);
        if (Array.isArray(s.paymentTypes)) setTypes(s.paymentTypes);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [orgId, userKey]);

  const saveGeneral = async () => {
    setSaving((s) => ({ ...s, general: true }));
    try {
      const stored = recordOf(await finance.getFinanceSettings(orgId)) ?? DEFAULT_FINANCE_SETTINGS;
      const reply = await finance.updateFinanceSettings(orgId, { ...stored, defaultCurrency: currency });
      if (reply.success) general.show('General settings saved');
      else general.show(reply.error || 'Failed to save', 'error');
    } catch {
      general.show('Failed to save', 'error');
    } finally {
      setSaving((s) => ({ ...s, general: false }));
    }
  };

  const saveCashier = async () => {
    setSaving((s) => ({ ...s, cashier: true }));
    try {
      const reply = await finance.updateFinanceSettings(orgId, { accountCategories: categories, paymentTypes: types });
      if (reply.success) cashier.show('Cashier settings saved');
      else cashier.show(reply.error || 'Failed to save', 'error');
    } catch {
      cashier.show('Failed to save', 'error');
    } finally {
      setSaving((s) => ({ ...s, cashier: false }));
    }
  };

  return (
    <>
      <SettingsFrame
        icon={<TuneRounded />}
        title="Operations settings"
        description="Currency, cashier register, and other day-to-day finance preferences."
        sections={[
          {
            id: 'general',
            title: 'General',
            description: 'Base currency used across finance reports and transactions.',
            content: (
              <Stack direction="row" spacing={2} alignItems="center" flexWrap="wrap" useFlexGap>
                <TextField select size="small" label="Default currency" value={currency} onChange={(e) => setCurrency(e.target.value)} sx={{ minWidth: 200 }}>
                  {CURRENCIES.map((c) => (
                    <MenuItem key={c} value={c}>
                      {c}
                    </MenuItem>
                  ))}
                </TextField>
                <Button variant="contained" disabled={!!refusal || saving.general} onClick={() => void saveGeneral()}>
                  {saving.general ? 'Saving…' : 'Save'}
                </Button>
                <RefusalNote reason={refusal} />
              </Stack>
            ),
          },
          {
            id: 'cashier',
            title: 'Cashier register',
            description: 'Account categories and payment types for the /cashier module.',
            content: (
              <Stack spacing={2}>
                <Stack direction="row" spacing={2} alignItems="center" flexWrap="wrap" useFlexGap>
                  <Button variant="contained" disabled={!!refusal || saving.cashier} onClick={() => void saveCashier()}>
                    {saving.cashier ? 'Saving…' : 'Save'}
                  </Button>
                  <RefusalNote reason={refusal} />
                </Stack>
                <Stack direction={{ xs: 'column', md: 'row' }} spacing={2}>
                  <EntryList
                    title="Account categories"
                    description="Where money is received — e.g. Cash, Bank, Other."
                    entries={categories}
                    withSlug
                    label="New category"
                    placeholder="e.g. Mobile Money"
                    onAdd={(n) => setCategories((c) => [...c, newCategory(n)])}
                    onRemove={(id) => setCategories((c) => c.filter((x) => x.id !== id))}
                  />
                  <EntryList
                    title="Payment types"
                    description="What the payment is for — e.g. Tuition Fees, Transport, Uniform Fee."
                    entries={types}
                    label="New payment type"
                    placeholder="e.g. Boarding Fees"
                    onAdd={(n) => setTypes((t) => [...t, newPaymentType(n)])}
                    onRemove={(id) => setTypes((t) => t.filter((x) => x.id !== id))}
                  />
                </Stack>
              </Stack>
            ),
          },
        ]}
      />
      {general.element}
      {cashier.element}
    </>
  );
}
