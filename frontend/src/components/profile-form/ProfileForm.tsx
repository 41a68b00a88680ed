// The signed-in user's own profile: the /profile page and the
// administration page's own-profile tab show it.

import { useCallback, useEffect, useRef, useState } from 'react';
import Alert from '@mui/material/Alert';
import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CircularProgress from '@mui/material/CircularProgress';
import InputAdornment from '@mui/material/InputAdornment';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { alpha } from '@mui/material/styles';
import PersonRounded from '@mui/icons-material/PersonRounded';
import SaveRounded from '@mui/icons-material/SaveRounded';
import { useRevalidator } from 'react-router';
import { getCurrentUserProfile, updateCurrentUserProfile } from '@/platform/services/userProfile';
import { publishSignedInUser, useAuth, type AccountRecord } from '@/platform/session';
import { OfflineAuthStore } from '@/store/offlineAuthStore';
import { getUserDisplayName, getUserInitial } from '../people/displayName';
import { errorText } from '@/platform/formats/messages';
import { EMPTY_PROFILE, fillProfile, type ProfileRecord } from './profileFill';

export interface ProfileFormProps {
  title?: string;
  description?: string;
  onMessage?: (message: { type: 'success' | 'error'; text: string }) => void;
  compact?: boolean;
}

type Editable = 'firstName' | 'lastName' | 'username' | 'phone' | 'imageUrl';

export function ProfileForm({
  title = 'My profile',
  description = 'View and update your account details. Changes are saved on this device and in the local database.',
  onMessage,
  compact = false,
}: ProfileFormProps) {
  const auth = useAuth();
  const revalidator = useRevalidator();
  const [form, setForm] = useState<ProfileRecord>(EMPTY_PROFILE);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');

  // The latest onMessage, read when a message is sent: a caller that passes a
  // new function on every render must not start a new load each time.
  const onMessageRef = useRef(onMessage);
  onMessageRef.current = onMessage;
  const report = useCallback((type: 'success' | 'error', text: string) => {
    const send = onMessageRef.current;
    if (send) send({ type, text });
    else if (type === 'error') setError(text);
  }, []);

  const signedInUser = auth.user;
  const load = useCallback(async () => {
    setLoading(true);
    setError('');
    try {
      const [reply, browserAccount] = await Promise.all([getCurrentUserProfile(), OfflineAuthStore.getCurrentUser()]);
      const profile = reply?.success && reply.data ? (reply.data as Record<string, unknown>) : null;
      setForm(fillProfile(profile, browserAccount, signedInUser as Record<string, unknown> | null));
    } catch (err) {
      report('error', errorText(err) || 'Failed to load profile');
    } finally {
      setLoading(false);
    }
  }, [signedInUser, report]);

  useEffect(() => {
    if (!auth.isLoaded) return;
    if (auth.isSignedIn && signedInUser) void load();
    else setLoading(false);
  }, [auth.isLoaded, auth.isSignedIn, signedInUser, load]);

  const save = async () => {
    if (form.id === '') return;
    setSaving(true);
    setError('');
    try {
      const reply = await updateCurrentUserProfile({
        firstName: form.firstName,
        lastName: form.lastName,
        username: form.username,
        phone: form.phone,
        imageUrl: form.imageUrl,
      });
      if (!(reply?.success && reply.data)) {
        report('error', reply?.error || 'Failed to save profile');
        return;
      }
      const saved = reply.data as Record<string, unknown>;
      const browserAccount = await OfflineAuthStore.getCurrentUser();
      if (browserAccount) {
        await OfflineAuthStore.updateUser(form.id, {
          firstName: saved.firstName,
          lastName: saved.lastName,
          username: saved.username,
          metadata: { ...(browserAccount.metadata ?? {}), phone: saved.phone, imageUrl: saved.imageUrl, username: saved.username },
        });
        const updated = await OfflineAuthStore.getCurrentUser();
        if (updated) publishSignedInUser({ ...updated, passwordHash: '' } as AccountRecord);
      }
      setForm((f) => ({ ...f, ...(saved as Partial<ProfileRecord>) }));
      report('success', 'Profile saved successfully');
      void auth.reload(); // the header and the side menu show the new name at once
      void revalidator.revalidate();
    } catch (err) {
      report('error', errorText(err) || 'Failed to save profile');
    } finally {
      setSaving(false);
    }
  };

  const edit = (key: Editable) => (e: React.ChangeEvent<HTMLInputElement>) => setForm((f) => ({ ...f, [key]: e.target.value }));
  const avatarSize = compact ? 56 : 72;

  let face: React.ReactNode;
  if (!auth.isLoaded || loading) {
    face = (
      <Box sx={{ display: 'flex', justifyContent: 'center', py: compact ? 2 : 6 }}>
        <CircularProgress />
      </Box>
    );
  } else if (!auth.isSignedIn) {
    face = <Alert severity="warning">Sign in to view your profile.</Alert>;
  } else {
    face = (
      <Stack spacing={2}>
        <Stack direction="row" spacing={2} alignItems="center">
          <Avatar src={form.imageUrl || undefined} sx={{ width: avatarSize, height: avatarSize, bgcolor: 'primary.main', fontSize: avatarSize * 0.4 }}>
            {getUserInitial(form as unknown as Record<string, unknown>)}
          </Avatar>
          <Box>
            <Typography variant={compact ? 'h6' : 'h5'} fontWeight={700}>
              {title}
            </Typography>
            <Typography variant="body2" color="text.secondary">
              {description}
            </Typography>
            <Typography variant="body2" data-testid="profile-signed-in-as">
              Signed in as <strong>{getUserDisplayName(form as unknown as Record<string, unknown>)}</strong>
            </Typography>
          </Box>
        </Stack>
        {error && (
          <Alert severity="error" onClose={() => setError('')}>
            {error}
          </Alert>
        )}
        <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr', sm: 'repeat(2, 1fr)' } }}>
          <TextField
            label="First name"
            required
            value={form.firstName}
            onChange={edit('firstName')}
            slotProps={{
              input: { startAdornment: <InputAdornment position="start"><PersonRounded fontSize="small" /></InputAdornment> },
              htmlInput: { 'data-testid': 'profile-first-name' },
            }}
          />
          <TextField label="Last name" value={form.lastName} onChange={edit('lastName')} slotProps={{ htmlInput: { 'data-testid': 'profile-last-name' } }} />
          <TextField
            label="Username"
            value={form.username}
            onChange={edit('username')}
            helperText="Optional — you can sign in with it instead of your email"
            slotProps={{ htmlInput: { 'data-testid': 'profile-username' } }}
          />
          <TextField label="Phone" value={form.phone} onChange={edit('phone')} slotProps={{ htmlInput: { 'data-testid': 'profile-phone' } }} />
          <TextField label="Email" value={form.email} disabled helperText="Email cannot be changed here" />
          <TextField label="Role" value={form.role || 'user'} disabled />
          <TextField label="Company" value={form.companyName || '—'} disabled />
          <TextField label="Profile image URL" value={form.imageUrl} onChange={edit('imageUrl')} helperText="Optional avatar image link" />
        </Box>
        <Stack direction="row" spacing={1} justifyContent="flex-end">
          <Button variant="outlined" disabled={saving} onClick={() => void load()}>
            Reset
          </Button>
          <Button
            variant="contained"
            startIcon={saving ? <CircularProgress size={16} /> : <SaveRounded />}
            disabled={saving || form.firstName.trim() === ''}
            onClick={() => void save()}
            data-testid="profile-save"
          >
            {saving ? 'Saving…' : 'Save profile'}
          </Button>
        </Stack>
      </Stack>
    );
  }

  return (
    <Card
      sx={(theme) => ({
        borderRadius: '20px',
        border: `1px solid ${alpha(theme.palette.divider, 0.35)}`,
        bgcolor: alpha(theme.palette.background.paper, 0.95),
        boxShadow: `0 8px 32px ${alpha(theme.palette.primary.main, 0.06)}`,
        p: 3,
      })}
    >
      {face}
    </Card>
  );
}
