// The school settings: display name, levels offered and the default level.

import { useEffect, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Checkbox from '@mui/material/Checkbox';
import FormControl from '@mui/material/FormControl';
import FormControlLabel from '@mui/material/FormControlLabel';
import InputLabel from '@mui/material/InputLabel';
import MenuItem from '@mui/material/MenuItem';
import Select from '@mui/material/Select';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { getSchoolSettings, updateSchoolSettings } from '@/platform/services/school';
import { anyErrorText } from '@/platform/formats/messages';
import { ALL_LEVELS, levelMeta, type LevelId } from './levelMeta';
import { readSettings, useSchoolLevel } from './SchoolLevelContext';
import { toggleLevel, type LevelChoice } from './settingsForm';
import { LoadError, RefusalNote, useRefusal } from '@/kit';

export function SettingsTab() {
  const { refreshSettings } = useSchoolLevel();
  const refusal = useRefusal('school_update_settings_cmd');
  const [choice, setChoice] = useState<LevelChoice>({ enabledLevels: ALL_LEVELS, defaultLevel: 'primary' });
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [result, setResult] = useState<{ ok: boolean; text: string } | null>(null);

  useEffect(() => {
    let live = true;
    getSchoolSettings()
      .then((reply) => {
        if (!live) return;
        const loaded = reply?.success ? readSettings(reply.data) : null;
        if (!loaded) return setLoadError(reply?.error ?? 'The reply was not understood');
        setChoice({ enabledLevels: loaded.enabledLevels, defaultLevel: loaded.defaultLevel });
        setName(loaded.institutionName);
      })
      .catch((err) => live && setLoadError(anyErrorText(err)));
    return () => {
      live = false;
    };
  }, []);

  const save = async () => {
    setSaving(true);
    setResult(null);
    try {
      const reply = await updateSchoolSettings({ ...choice, institutionName: name });
      if (reply?.success) {
        setResult({ ok: true, text: 'Settings saved.' });
        await refreshSettings();
      } else {
        setResult({ ok: false, text: reply?.error || 'Failed to save' });
      }
    } catch (err) {
      setResult({ ok: false, text: anyErrorText(err) || 'Failed to save' });
    } finally {
      setSaving(false);
    }
  };

  return (
    <Stack spacing={2.5} sx={{ maxWidth: 760 }}>
      <LoadError context="Could not load the school settings:" error={loadError} testId="load-error" />
      <Typography variant="body2" color="text.secondary">
        Configure which education levels your institution runs — primary, high school, tertiary, or all three on one
        campus.
      </Typography>
      <Card variant="outlined" sx={{ p: 2 }}>
        <Typography fontWeight={700} gutterBottom>
          Institution
        </Typography>
        <TextField
          fullWidth
          label="Display name (optional)"
          placeholder="e.g. Varkona Academy"
          helperText="Shown on the school dashboard header"
          value={name}
          onChange={(e) => setName(e.target.value)}
          slotProps={{ htmlInput: { 'data-testid': 'institution-name' } }}
        />
      </Card>
      <Card variant="outlined" sx={{ p: 2 }}>
        <Typography fontWeight={700} gutterBottom>
          Education levels offered
        </Typography>
        <Stack spacing={1}>
          {ALL_LEVELS.map((level) => {
            const m = levelMeta(level);
            const ticked = choice.enabledLevels.includes(level);
            return (
              <Box
                key={level}
                sx={{ border: 1, borderColor: ticked ? m.accent : 'divider', borderRadius: 1, px: 1.5, py: 0.5,
                      bgcolor: ticked ? `${m.accent}14` : undefined }}
              >
                <FormControlLabel
                  control={<Checkbox checked={ticked} onChange={() => setChoice((c) => toggleLevel(c, level))} />}
                  label={
                    <span>
                      <Typography component="span" display="block" fontWeight={600}>
                        {m.label}
                      </Typography>
                      <Typography component="span" display="block" variant="caption" color="text.secondary">
                        {m.tagline}
                      </Typography>
                    </span>
                  }
                  data-testid={`level-check-${level}`}
                />
              </Box>
            );
          })}
        </Stack>
      </Card>
      <Card variant="outlined" sx={{ p: 2 }}>
        <Typography fontWeight={700} gutterBottom>
          Default level
        </Typography>
        <FormControl fullWidth>
          <InputLabel id="school-default-level">When adding records</InputLabel>
          <Select
            labelId="school-default-level"
            label="When adding records"
            value={choice.defaultLevel}
            onChange={(e) => setChoice((c) => ({ ...c, defaultLevel: e.target.value as LevelId }))}
          >
            {choice.enabledLevels.map((level) => (
              <MenuItem key={level} value={level}>
                {levelMeta(level).label}
              </MenuItem>
            ))}
          </Select>
        </FormControl>
      </Card>
      <Stack direction="row" spacing={2} alignItems="center" flexWrap="wrap" useFlexGap>
        <Button variant="contained" onClick={() => void save()} disabled={!!refusal || saving || choice.enabledLevels.length === 0}>
          {saving ? 'Saving…' : 'Save settings'}
        </Button>
        <RefusalNote reason={refusal} />
        {result && (
          <Typography color={result.ok ? 'success.dark' : 'error.main'} data-testid="settings-result">
            {result.text}
          </Typography>
        )}
      </Stack>
    </Stack>
  );
}
