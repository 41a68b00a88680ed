import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Container from '@mui/material/Container';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { BackToApp } from '@/components/back-to-app/BackToApp';
import AllInclusiveRounded from '@mui/icons-material/AllInclusiveRounded';
import CloudDoneRounded from '@mui/icons-material/CloudDoneRounded';
import GroupsRounded from '@mui/icons-material/GroupsRounded';
import InsightsRounded from '@mui/icons-material/InsightsRounded';
import SecurityRounded from '@mui/icons-material/SecurityRounded';
import SpeedRounded from '@mui/icons-material/SpeedRounded';
import ViewModuleRounded from '@mui/icons-material/ViewModuleRounded';
import VerifiedUserRounded from '@mui/icons-material/VerifiedUserRounded';
import TimerRounded from '@mui/icons-material/TimerRounded';

const STATS = [
  { icon: <ViewModuleRounded />, value: '19', label: 'Integrated modules' },
  { icon: <VerifiedUserRounded />, value: 'AES-256', label: 'Encrypted local data' },
  { icon: <TimerRounded />, value: '24/7', label: 'Works without a connection' },
];

const FEATURES = [
  { colour: '#667eea', icon: <SecurityRounded />, title: 'Secure by default', text: 'Every record is encrypted on this computer and never leaves it unless you export it.' },
  { colour: '#4facfe', icon: <SpeedRounded />, title: 'Fast on any machine', text: 'A native desktop program with no server round trips between you and your data.' },
  { colour: '#81c784', icon: <InsightsRounded />, title: 'Clear analytics', text: 'Dashboards and reports computed live from your sales, stock and finance records.' },
  { colour: '#ff9800', icon: <CloudDoneRounded />, title: 'Backup anywhere', text: 'Export a single archive and restore it on another machine without losing a record.' },
  { colour: '#9c27b0', icon: <GroupsRounded />, title: 'Team collaboration', text: 'Owners approve members and decide which modules each one can open.' },
  { colour: '#00bcd4', icon: <AllInclusiveRounded />, title: 'All in one', text: 'Point of sale, finance, stock, people, projects, school fees and service desk together.' },
];

export default function AboutPage() {
  return (
    <Box sx={{ minHeight: '100vh', background: 'radial-gradient(circle at top left, rgba(10, 167, 117, 0.12), transparent 45%)' }}>
      <Container maxWidth="lg" sx={{ py: 6 }}>
        <Stack spacing={5}>
          <BackToApp />
          <Box sx={{ p: 5, borderRadius: 4, color: '#fff', background: 'linear-gradient(135deg, #0AA775, hsl(161, 65%, 22%))' }}>
            <Typography variant="h2" component="h1">
              Varkona ERP
            </Typography>
            <Typography sx={{ mt: 2, fontSize: 18 }}>The business suite for small organisations that keeps every record on your own computer.</Typography>
            <Typography sx={{ mt: 1, opacity: 0.9 }}>
              Point of sale, cashier, finance and ledger, inventory and procurement, HR and payroll, projects, CRM, helpdesk, school fees and reports in one window.
            </Typography>
          </Box>
          <Box sx={{ display: 'grid', gap: 3, gridTemplateColumns: { xs: '1fr', md: 'repeat(3, 1fr)' } }}>
            {STATS.map((s) => (
              <Card key={s.label} sx={{ textAlign: 'center', p: 3 }}>
                <Box sx={{ color: 'primary.main' }}>{s.icon}</Box>
                <Typography variant="h4">{s.value}</Typography>
                <Typography color="text.secondary">{s.label}</Typography>
              </Card>
            ))}
          </Box>
          <Box sx={{ textAlign: 'center' }}>
            <Typography variant="h3" component="h2">
              Built for the way you work
            </Typography>
            <Typography color="text.secondary">Everything a small organisation needs, without a server to look after.</Typography>
          </Box>
          <Box sx={{ display: 'grid', gap: 3, gridTemplateColumns: { xs: '1fr', sm: 'repeat(2, 1fr)', md: 'repeat(3, 1fr)' } }}>
            {FEATURES.map((f) => (
              <Card
                key={f.title}
                sx={{
                  position: 'relative',
                  overflow: 'hidden',
                  p: 3,
                  transition: 'transform 200ms ease',
                  '&::before': { content: '""', position: 'absolute', top: 0, left: 0, right: 0, height: 4, background: 'linear-gradient(90deg, #0AA775, hsl(161, 65%, 72%))', opacity: 0, transition: 'opacity 200ms' },
                  '&:hover': { transform: 'translateY(-8px) scale(1.02)' },
                  '&:hover::before': { opacity: 1 },
                  '&:hover .vk-feature-icon': { transform: 'rotate(5deg) scale(1.1)' },
                }}
              >
                <Box className="vk-feature-icon" sx={{ width: 56, height: 56, borderRadius: 2, display: 'flex', alignItems: 'center', justifyContent: 'center', color: f.colour, bgcolor: `${f.colour}1f`, transition: 'transform 200ms' }}>
                  {f.icon}
                </Box>
                <Typography variant="h6" sx={{ mt: 2 }}>
                  {f.title}
                </Typography>
                <Typography color="text.secondary">{f.text}</Typography>
              </Card>
            ))}
          </Box>
          <Card sx={{ p: 4 }}>
            <Typography variant="h4" component="h2">
              Our Mission
            </Typography>
            <Typography sx={{ mt: 1 }} color="text.secondary">
              We want every small shop, office and school to run on tools as good as those of large companies, while keeping full ownership of their data on their own machine.
            </Typography>
          </Card>
        </Stack>
      </Container>
    </Box>
  );
}
