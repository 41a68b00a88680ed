import { useCallback, useEffect, useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Checkbox from '@mui/material/Checkbox';
import CircularProgress from '@mui/material/CircularProgress';
import FormControlLabel from '@mui/material/FormControlLabel';
import Link from '@mui/material/Link';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { Link as RouterLink } from 'react-router';
import { receiptCommands, updateReceiptDesignForCurrentOrg } from '@/platform/services/receipt';
import { anyErrorText } from '@/platform/formats/messages';
import { ReceiptPreview } from './ReceiptPreview';
import {
  allSwitches,
  DEFAULT_BRANDING,
  DEFAULT_RECEIPT_SETTINGS,
  RECEIPT_GROUPS,
  settingsToSend,
  type ReceiptBranding,
  type ReceiptSettings,
} from './receiptDesign';
import type { Notify } from './adminTypes';

interface Design {
  settings?: ReceiptSettings;
  branding?: ReceiptBranding;
}

export function ReceiptDesignTab({ notify }: { notify: Notify }) {
  const [settings, setSettings] = useState<ReceiptSettings>(DEFAULT_RECEIPT_SETTINGS);
  const [branding, setBranding] = useState<ReceiptBranding>(DEFAULT_BRANDING);
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);

  const take = (design: Design | null | undefined) => {
    if (design?.settings) setSettings({ ...DEFAULT_RECEIPT_SETTINGS, ...design.settings });
    if (design?.branding) setBranding(design.branding);
  };

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const reply = await receiptCommands.getDesignForCurrentOrg({});
      if (reply?.success) take(reply.data as Design | null);
      else notify('error', `Failed to load receipt design: ${reply?.error ?? 'unknown error'}`);
    } catch (err) {
      notify('error', `Failed to load receipt design: ${anyErrorText(err)}`);
    } finally {
      setLoading(false);
    }
  }, [notify]);

  useEffect(() => {
    void load();
  }, [load]);

  const save = async () => {
    setSaving(true);
    try {
      const result = await updateReceiptDesignForCurrentOrg(settingsToSend(settings));
      if (result.success) {
        notify('success', 'Receipt design saved');
        take(result.data as Design | undefined);
      } else {
        notify('error', result.error || 'Failed to save receipt design');
      }
    } catch (err) {
      notify('error', anyErrorText(err));
    } finally {
      setSaving(false);
    }
  };

  const setGroup = (keys: string[], on: boolean) => setSettings((s) => ({ ...s, ...Object.fromEntries(keys.map((k) => [k, on])) }));

  return (
    <Stack spacing={2}>
      <Alert severity="info">
        Logo & company profile:{' '}
        <Link component={RouterLink} to="/admin">
          Company
        </Link>
        . Phone, tagline & footer:{' '}
        <Link component={RouterLink} to="/admin?tab=settings">
          Settings → Operations
        </Link>
      </Alert>
      {loading ? (
        <Box sx={{ display: 'flex', justifyContent: 'center', py: 4 }}>
          <CircularProgress />
        </Box>
      ) : (
        <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr', md: '3fr 2fr' } }}>
          <Card sx={{ p: 3 }}>
            <Stack direction="row" spacing={1} alignItems="center" sx={{ mb: 2 }}>
              <Typography variant="h6" sx={{ flex: 1 }}>
                Receipt features
              </Typography>
              <Button size="small" onClick={() => setSettings(allSwitches(true))}>
                All on
              </Button>
              <Button size="small" onClick={() => setSettings(allSwitches(false))}>
                All off
              </Button>
            </Stack>
            <Stack spacing={2}>
              {RECEIPT_GROUPS.map((group) => {
                const keys = group.features.map(([k]) => k);
                return (
                  <Box key={group.title} sx={{ p: 2, border: 1, borderColor: 'divider', borderRadius: 2 }}>
                    <Stack direction="row" spacing={1} alignItems="center">
                      <Typography variant="caption" sx={{ flex: 1, fontWeight: 700, textTransform: 'uppercase' }}>
                        {group.title}
                      </Typography>
                      <Button size="small" onClick={() => setGroup(keys, true)}>
                        On
                      </Button>
                      <Button size="small" onClick={() => setGroup(keys, false)}>
                        Off
                      </Button>
                    </Stack>
                    <Box sx={{ display: 'grid', gridTemplateColumns: { xs: '1fr', sm: 'repeat(2, 1fr)' } }}>
                      {group.features.map(([key, label]) => (
                        <FormControlLabel
                          key={key}
                          label={label}
                          control={<Checkbox checked={settings[key] === true} onChange={(e) => setSettings((s) => ({ ...s, [key]: e.target.checked }))} />}
                        />
                      ))}
                    </Box>
                  </Box>
                );
              })}
            </Stack>
            <Stack direction="row" spacing={1} justifyContent="flex-end" sx={{ mt: 2 }}>
              <Button variant="outlined" onClick={() => void load()}>
                Reset
              </Button>
              <Button variant="contained" disabled={saving} onClick={() => void save()}>
                Save receipt design
              </Button>
            </Stack>
          </Card>
          <Card sx={{ p: 3 }}>
            <Typography variant="h6" sx={{ mb: 2 }}>
              Live preview
            </Typography>
            <ReceiptPreview settings={settings} branding={branding} />
          </Card>
        </Box>
      )}
    </Stack>
  );
}
