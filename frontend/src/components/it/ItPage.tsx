// The IT page: a dashboard of tickets and assets, the support tickets with a
// form to raise one, and the asset register.

import { useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import IconButton from '@mui/material/IconButton';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import ComputerIcon from '@mui/icons-material/Computer';
import DashboardIcon from '@mui/icons-material/SpaceDashboardOutlined';
import InventoryIcon from '@mui/icons-material/Inventory2Outlined';
import RefreshIcon from '@mui/icons-material/Refresh';
import SupportIcon from '@mui/icons-material/SupportAgent';
import { useOrg } from '@/platform/session';
import { AssetsTab, DashboardTab, TicketsTab } from './ItTabs';
import { TabStrip } from '@/kit';

export function ItPage() {
  const { orgId = '', user } = useOrg();
  const [tab, setTab] = useState(0);
  const [reloads, setReloads] = useState(0);
  if (!orgId) return <Alert severity="warning">Organization ID not found. Please complete your profile setup.</Alert>;
  const key = `${orgId}-${reloads}`;
  return (
    <Stack spacing={2} sx={{ minWidth: 0 }}>
      <Card variant="outlined" sx={{ p: { xs: 2, md: 3 } }}>
        <Stack direction="row" spacing={2} alignItems="center">
          <Box sx={{ width: 48, height: 48, borderRadius: 2, bgcolor: 'rgba(10,167,117,0.12)', color: 'primary.main', display: 'grid', placeItems: 'center' }}>
            <ComputerIcon />
          </Box>
          <Box sx={{ flexGrow: 1, minWidth: 0 }}>
            <Typography variant="h5" component="h1" fontWeight={700}>IT & Systems Management</Typography>
            <Typography color="text.secondary">Manage support tickets, assets, system monitoring, and IT infrastructure.</Typography>
          </Box>
          <Tooltip title="Refresh"><IconButton onClick={() => setReloads((n) => n + 1)}><RefreshIcon /></IconButton></Tooltip>
        </Stack>
      </Card>
      <Card variant="outlined" sx={{ p: { xs: 1.5, md: 2 } }}>
        <TabStrip value={tab} onChange={(v) => setTab(v)} sx={{ mb: 2 }}>
          <Tab icon={<DashboardIcon />} iconPosition="start" label="Dashboard" />
          <Tab icon={<SupportIcon />} iconPosition="start" label="Support Tickets" />
          <Tab icon={<InventoryIcon />} iconPosition="start" label="Asset Management" />
        </TabStrip>
        {tab === 0 && <DashboardTab key={key} orgId={orgId} />}
        {tab === 1 && <TicketsTab key={key} orgId={orgId} userId={user?.id ?? ''} />}
        {tab === 2 && <AssetsTab key={key} orgId={orgId} />}
      </Card>
    </Stack>
  );
}
