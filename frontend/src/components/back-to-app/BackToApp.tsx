// The way back into the app from the pages outside the signed-in frame:
// the dashboard when signed in, the sign-in page otherwise.

import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import ArrowBackRounded from '@mui/icons-material/ArrowBackRounded';
import { Link as RouterLink } from 'react-router';
import { useAuth } from '@/platform/session';

export function BackToApp({ tone = 'default' }: { tone?: 'default' | 'light' }) {
  const { isSignedIn } = useAuth();
  const to = isSignedIn ? '/dashboard' : '/sign-in';
  return (
    <Box>
      <Button
        component={RouterLink}
        to={to}
        startIcon={<ArrowBackRounded />}
        variant={tone === 'light' ? 'contained' : 'outlined'}
        color={tone === 'light' ? 'inherit' : 'primary'}
        data-testid="back-to-app"
        sx={tone === 'light' ? { bgcolor: '#fff', color: 'text.primary' } : undefined}
      >
        {isSignedIn ? 'Back to app' : 'Sign in'}
      </Button>
    </Box>
  );
}
