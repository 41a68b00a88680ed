import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import IconButton from '@mui/material/IconButton';
import InputAdornment from '@mui/material/InputAdornment';
import Link from '@mui/material/Link';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import ArrowBackRounded from '@mui/icons-material/ArrowBackRounded';
import ArrowForwardRounded from '@mui/icons-material/ArrowForwardRounded';
import LockRounded from '@mui/icons-material/LockRounded';
import { avatarColor } from '@/platform/session';
import type { AuthPanelModel } from './useAuthPanel';

export function PasswordView({ panel }: { panel: AuthPanelModel }) {
  const profile = panel.picked;
  if (!profile) return null;
  return (
    <Box
      component="form"
      data-testid="password-view"
      onSubmit={(e) => {
        e.preventDefault();
        void panel.submitSignIn(profile.loginIdentifier);
      }}
    >
      <Stack spacing={2} alignItems="center">
        <Box sx={{ alignSelf: 'flex-start' }}>
          <IconButton aria-label="Back to profiles" onClick={panel.backToProfiles}>
            <ArrowBackRounded />
          </IconButton>
        </Box>
        <Avatar sx={{ width: 88, height: 88, bgcolor: avatarColor(profile.id), fontSize: 32 }}>{profile.initials}</Avatar>
        <Typography variant="h6">{profile.displayName}</Typography>
        {profile.companyName && (
          <Typography variant="body2" color="text.secondary">
            {profile.companyName}
          </Typography>
        )}
        <Typography variant="body2" color="text.secondary">
          Enter your password to unlock your workspace
        </Typography>
        <TextField
          label="Password"
          type="password"
          required
          autoFocus
          fullWidth
          autoComplete="current-password"
          value={panel.password}
          onChange={(e) => panel.setPassword(e.target.value)}
          slotProps={{
            input: {
              startAdornment: (
                <InputAdornment position="start">
                  <LockRounded fontSize="small" />
                </InputAdornment>
              ),
            },
            htmlInput: { 'data-testid': 'password-input' },
          }}
        />
        <Button
          type="submit"
          variant="contained"
          fullWidth
          endIcon={<ArrowForwardRounded />}
          disabled={panel.busy || panel.password === ''}
        >
          {panel.busy ? 'Signing in…' : 'Continue'}
        </Button>
        <Link component="button" type="button" onClick={panel.backToProfiles}>
          Not you? Switch profile
        </Link>
      </Stack>
    </Box>
  );
}
