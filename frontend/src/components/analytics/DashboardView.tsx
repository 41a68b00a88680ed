// The dashboard: greeting, headline figures, workspace tiles and the module
// panels of the signed-in user's organisation.
import { useState } from 'react';
import { Link as RouterLink } from 'react-router';
import Alert from '@mui/material/Alert';
import AlertTitle from '@mui/material/AlertTitle';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CircularProgress from '@mui/material/CircularProgress';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { getOverviewAnalytics } from '@/platform/services/analytics';
import { useAuth } from '@/platform/session';
import { useCurrentModuleAccess, type ModuleAccess } from '@/platform/session/access';
import { HeadlineStrip } from './HeadlineStrip';
import { ModulePanels } from './ModulePanels';
import { QuickNavigation, TILES } from './QuickNavigation';

function Greeting({ firstName, canAccess }: { firstName?: string | null; canAccess: (path: string) => boolean }) {
  const name = typeof firstName === 'string' && firstName !== '' ? `, ${firstName}` : '';
  return (
    <Card variant="outlined" sx={{ p: { xs: 2, md: 3 }, borderRadius: 3 }}>
      <Stack direction={{ xs: 'column', sm: 'row' }} justifyContent="space-between" alignItems={{ xs: 'flex-start', sm: 'center' }} spacing={2}>
        <Box>
          <Typography variant="overline" color="text.secondary">Dashboard</Typography>
          <Typography variant="h4" component="h1" sx={{ fontWeight: 700 }}>{`Welcome back${name}.`}</Typography>
          <Typography color="text.secondary">Quick executive overview + fast navigation to your workspaces.</Typography>
        </Box>
        <Stack direction="row" spacing={1}>
          {canAccess('/tasks') && <Button variant="contained" component={RouterLink} to="/tasks">Open Tasks</Button>}
          {canAccess('/helpdesk') && <Button variant="outlined" component={RouterLink} to="/helpdesk">Support</Button>}
        </Stack>
      </Stack>
    </Card>
  );
}

// The headline cards, the tiles and the panels; one overview request
// serves the cards and the panels.
function DashboardFigures({ access }: { access: ModuleAccess }) {
  const { canAccess, mayRun } = access;
  const [overview] = useState(() => {
    const request = getOverviewAnalytics();
    request.catch(() => undefined);  // each reader handles a refusal; none is left unheard
    return request;
  });
  return (
    <>
      <HeadlineStrip overview={overview} />
      {TILES.some((t) => canAccess(t.path)) && <QuickNavigation canAccess={canAccess} />}
      <ModulePanels
        sees={{
          money: mayRun('analytics_get_finance_analytics_cmd'),
          stock: mayRun('analytics_get_inventory_and_pos_analytics_cmd'),
          takings: canAccess('/pos') || canAccess('/finance'),
          people: mayRun('analytics_get_hr_analytics_cmd'),
        }}
        overview={overview}
      />
    </>
  );
}

export function DashboardView() {
  const { user } = useAuth();
  const access = useCurrentModuleAccess();
  if (!access.isReady)
    return (
      <Box sx={{ display: 'grid', placeItems: 'center', minHeight: 240 }} data-testid="dashboard-loading">
        <CircularProgress />
      </Box>
    );
  return (
    <Stack spacing={3} sx={{ maxWidth: 1700, width: '100%', mx: 'auto', minWidth: 0 }}>
      <Greeting firstName={user?.firstName} canAccess={access.canAccess} />
      {!access.hasAssignedModules ? (
        <Alert severity="info">
          <AlertTitle>No modules assigned</AlertTitle>
          Your account is active, but you don't have access to any workspaces yet. Ask your organisation owner to assign
          modules in the Administration panel.
        </Alert>
      ) : (
        <DashboardFigures access={access} />
      )}
    </Stack>
  );
}
