import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Link from '@mui/material/Link';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import ArrowBackRounded from '@mui/icons-material/ArrowBackRounded';
import type { AuthPanelModel } from './useAuthPanel';

export function ManualView({ panel }: { panel: AuthPanelModel }) {
  return (
    <Box
      component="form"
      data-testid="manual-view"
      onSubmit={(e) => {
        e.preventDefault();
        void panel.submitSignIn(panel.identifier);
      }}
    >
      <Stack spacing={2}>
        {!panel.registerOnly && (
          <Box>
            <Button startIcon={<ArrowBackRounded />} onClick={panel.backToProfiles}>
              Back
            </Button>
          </Box>
        )}
        <Box>
          <Typography variant="h6">Sign in manually</Typography>
          <Typography variant="body2" color="text.secondary">
            Use your username or email if your profile isn't listed.
          </Typography>
        </Box>
        <TextField
          label="Username or email"
          required
          autoComplete="username"
          value={panel.identifier}
          onChange={(e) => panel.setIdentifier(e.target.value)}
          slotProps={{ htmlInput: { 'data-testid': 'identifier-input' } }}
        />
        <TextField
          label="Password"
          type="password"
          required
          autoComplete="current-password"
          value={panel.password}
          onChange={(e) => panel.setPassword(e.target.value)}
          slotProps={{ htmlInput: { 'data-testid': 'password-input' } }}
        />
        <Button type="submit" variant="contained" disabled={panel.busy}>
          {panel.busy ? 'Signing in…' : 'Sign in'}
        </Button>
        {!panel.registerOnly && (
          <Typography variant="body2" color="text.secondary">
            New here?{' '}
            <Link component="button" type="button" onClick={panel.openRegister}>
              Create an account
            </Link>
          </Typography>
        )}
      </Stack>
    </Box>
  );
}
