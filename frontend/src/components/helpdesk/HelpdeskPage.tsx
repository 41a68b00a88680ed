// The helpdesk page: the organisation's tickets, knowledge base and user
// requests, each a section of its own.

import { useState } from 'react';
import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import IconButton from '@mui/material/IconButton';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import CheckCircleIcon from '@mui/icons-material/CheckCircleOutline';
import RefreshIcon from '@mui/icons-material/Refresh';
import ScheduleIcon from '@mui/icons-material/Schedule';
import SupportIcon from '@mui/icons-material/SupportAgent';
import { useOrg } from '@/platform/session';
import { KnowledgeSection, RequestsSection } from './sections';
import { TicketsSection } from './TicketsSection';
import { TabStrip } from '@/kit';

export function HelpdeskPage() {
  const { orgId = '', user } = useOrg();
  const [section, setSection] = useState(0);
  const [reloads, setReloads] = useState(0);
  const key = `${section}-${reloads}`;
  return (
    <Stack spacing={2} sx={{ minWidth: 0 }}>
      <Card variant="outlined" sx={{ p: { xs: 2, md: 3 } }}>
        <Stack direction="row" spacing={2} alignItems="center">
          <Avatar sx={{ width: 56, height: 56, bgcolor: 'primary.main', boxShadow: 3 }}><SupportIcon /></Avatar>
          <Box sx={{ flexGrow: 1, minWidth: 0 }}>
            <Typography variant="h5" component="h1" fontWeight={700}>Helpdesk & Support</Typography>
            <Typography color="text.secondary">Manage support tickets, knowledge base, and user requests.</Typography>
          </Box>
          <Tooltip title="Refresh">
            <IconButton color="primary" onClick={() => setReloads((n) => n + 1)}
              sx={{ bgcolor: 'rgba(10,167,117,0.08)', transition: 'transform .3s', '&:hover': { transform: 'rotate(180deg)' } }}>
              <RefreshIcon />
            </IconButton>
          </Tooltip>
        </Stack>
      </Card>
      <Card variant="outlined" sx={{ p: { xs: 1.5, md: 2 } }}>
        <TabStrip value={section} onChange={(v) => setSection(v)} sx={{ mb: 2 }}>
          <Tab icon={<SupportIcon />} iconPosition="start" label="Support Tickets" />
          <Tab icon={<CheckCircleIcon />} iconPosition="start" label="Knowledge Base" />
          <Tab icon={<ScheduleIcon />} iconPosition="start" label="User Requests" />
        </TabStrip>
        {section === 0 && <TicketsSection key={key} orgId={orgId} userId={user?.id ?? ''} />}
        {section === 1 && <KnowledgeSection key={key} orgId={orgId} />}
        {section === 2 && <RequestsSection key={key} orgId={orgId} />}
      </Card>
    </Stack>
  );
}
