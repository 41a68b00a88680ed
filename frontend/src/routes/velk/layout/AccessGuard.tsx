import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Typography from '@mui/material/Typography';
import HomeRounded from '@mui/icons-material/HomeRounded';
import LockRounded from '@mui/icons-material/LockRounded';
import { Link as RouterLink, useLocation } from 'react-router';
import { moduleDisplayName, moduleKeyForPath, useCurrentModuleAccess } from '@/platform/session/access';

export function NotAllowedCard({ moduleKey, showDashboardLink }: { moduleKey: string | null; showDashboardLink: boolean }) {
  return (
    <Box sx={{ minHeight: '50vh', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
      <Card data-testid="not-allowed" sx={{ maxWidth: 440, width: '100%', textAlign: 'center', p: 4 }}>
        <Box sx={{ mx: 'auto', mb: 2, width: 56, height: 56, borderRadius: 3, bgcolor: 'hsl(0, 100%, 97%)', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
          <LockRounded color="error" />
        </Box>
        <Typography variant="h5" component="h1">
          Not allowed
        </Typography>
        <Typography color="text.secondary" sx={{ mt: 1 }}>
          You don't have permission to open <strong>{moduleKey ? moduleDisplayName(moduleKey) : 'this page'}</strong>. Ask your
          organisation owner to assign module access in the Administration panel.
        </Typography>
        {showDashboardLink && (
          <Button component={RouterLink} to="/dashboard" variant="contained" startIcon={<HomeRounded />} sx={{ mt: 3 }}>
            Go to dashboard
          </Button>
        )}
      </Card>
    </Box>
  );
}

export function AccessGuard({ children }: { children: ReactNode }) {
  const { pathname } = useLocation();
  const access = useCurrentModuleAccess();
  if (!access.isLoaded && !access.isReady) {
    return (
      <Box sx={{ minHeight: '40vh', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
        <Typography variant="body2" color="text.secondary">
          Checking access…
        </Typography>
      </Box>
    );
  }
  if (access.canAccess(pathname)) return <>{children}</>;
  return <NotAllowedCard moduleKey={moduleKeyForPath(pathname)} showDashboardLink={access.canAccess('/dashboard')} />;
}
