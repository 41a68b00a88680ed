// The ledger's own settings: reporting basis, auto-posting, opening balances.
import { useEffect, useState } from 'react';
import Alert from '@mui/material/Alert';
import Button from '@mui/material/Button';
import FormControlLabel from '@mui/material/FormControlLabel';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Switch from '@mui/material/Switch';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import MenuBookRounded from '@mui/icons-material/MenuBookRounded';
import * as accounting from '@/platform/services/accounting';
import { SettingsFrame } from '../settings/SettingsFrame';
import { useOrg } from '@/platform/session';
import { countedValue } from './LedgerViews';
import { RefusalNote, useNotice, useRefusal } from '@/kit';
import { recordOf } from '@/platform/bridge/replies';

export default function LedgerSettingsTab() {
  const { orgId } = useOrg();
  const [basis, setBasis] = useState('hybrid');
  const [autoPost, setAutoPost] = useState(true);
  const [cash, setCash] = useState('0');
  const [bank, setBank] = useState('0');
  const [saving, setSaving] = useState(false);
  const refusal = useRefusal('accounting_update_settings_cmd');
  const { show, element: bar } = useNotice({ duration: 4000, position: 'center', testId: 'finance-message' });

  useEffect(() => {
    if (!orgId) return;
    let live = true;
    accounting
      .getAccountingSettings(orgId)
      .then((reply) => {
        const s = recordOf(reply);
        if (!live || !s) return;
        setBasis(typeof s.basis === 'string' && s.basis ? s.basis : 'hybrid');
        setAutoPost(s.autoPostFromOps !== false);
        setCash(s.cashOpeningBalance !== undefined && s.cashOpeningBalance !== null ? String(s.cashOpeningBalance) : '0');
        setBank(s.bankOpeningBalance !== undefined && s.bankOpeningBalance !== null ? String(s.bankOpeningBalance) : '0');
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [orgId]);

  const save = async () => {
    if (!orgId) return;
    setSaving(true);
    try {
      const reply = await accounting.updateAccountingSettings(orgId, {
        basis,
        autoPostFromOps: autoPost,
        cashOpeningBalance: countedValue(cash),
        bankOpeningBalance: countedValue(bank),
      });
      if (reply.success) show('Ledger settings saved');
      else show(reply.error || 'Failed to save', 'error');
    } catch {
      show('Failed to save', 'error');
    } finally {
      setSaving(false);
    }
  };

  return (
    <>
      <SettingsFrame
        icon={<MenuBookRounded />}
        title="Ledger settings"
        description="Reporting basis, auto-posting, and opening balances for the general ledger."
        sections={[
          {
            id: 'gl',
            title: 'General ledger',
            description: 'How operations events flow into formal books.',
            content: (
              <Stack spacing={2} sx={{ maxWidth: 560 }}>
                <Alert severity="info">
                  These settings apply to the <b>general ledger</b> only. Currency and cashier options live under Operations → Settings.
                </Alert>
                <TextField select label="Reporting basis" value={basis} onChange={(e) => setBasis(e.target.value)} helperText="Controls how revenue and expenses appear on GL statements.">
                  <MenuItem value="hybrid">Hybrid (recommended)</MenuItem>
                  <MenuItem value="accrual">Accrual</MenuItem>
                  <MenuItem value="cash">Cash</MenuItem>
                </TextField>
                <FormControlLabel control={<Switch checked={autoPost} onChange={(e) => setAutoPost(e.target.checked)} />} label="Auto-post journals from operations" />
                <Typography variant="caption" color="text.secondary">
                  When enabled, invoices, payments, expenses, POS, cashier, and payroll events create ledger entries automatically.
                </Typography>
                <TextField label="Opening cash balance" type="number" value={cash} onChange={(e) => setCash(e.target.value)} />
                <TextField label="Opening bank balance" type="number" value={bank} onChange={(e) => setBank(e.target.value)} />
                <Stack direction="row" spacing={2} alignItems="center" flexWrap="wrap" useFlexGap>
                  <Button variant="contained" disabled={!!refusal || saving} onClick={() => void save()}>
                    {saving ? 'Saving…' : 'Save ledger settings'}
                  </Button>
                  <RefusalNote reason={refusal} />
                </Stack>
              </Stack>
            ),
          },
        ]}
      />
      {bar}
    </>
  );
}
