// Tiles leading to the workspaces the user may open.
import { Link as RouterLink } from 'react-router';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import CardActionArea from '@mui/material/CardActionArea';
import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import ArrowForwardRounded from '@mui/icons-material/ArrowForwardRounded';
import AppsRounded from '@mui/icons-material/AppsRounded';
import { readableOn } from '@/kit';

export const TILES = [
  { title: 'HR Management', subtitle: 'Talent & engagement', path: '/hr', color: '#667eea' },
  { title: 'Inventory', subtitle: 'Track stock & orders', path: '/inventory', color: '#4facfe' },
  { title: 'POS', subtitle: 'Point of sale', path: '/pos', color: '#2e7d32' },
  { title: 'Cashier', subtitle: 'Record payments', path: '/cashier', color: '#00897b' },
  { title: 'IT Management', subtitle: 'Devices & access', path: '/it', color: '#2196f3' },
  { title: 'Finance', subtitle: 'Billing & cashflow', path: '/finance', color: '#81c784' },
  { title: 'Helpdesk', subtitle: 'Conversations & SLAs', path: '/helpdesk', color: '#ff9800' },
  { title: 'CRM', subtitle: 'Lifecycle & health', path: '/crm', color: '#9c27b0' },
  { title: 'Payroll', subtitle: 'Run payroll in 2 clicks', path: '/payroll', color: '#00bcd4' },
  { title: 'Procurement', subtitle: 'Vendors & contracts', path: '/procurement', color: '#e91e63' },
] as const;

export function QuickNavigation({ canAccess }: { canAccess: (path: string) => boolean }) {
  const tiles = TILES.filter((t) => canAccess(t.path));
  if (tiles.length === 0) return null;
  return (
    <Box component="section" aria-label="quick navigation">
      <Stack direction="row" alignItems="flex-end" justifyContent="space-between" sx={{ mb: 1.5, gap: 1, flexWrap: 'wrap' }}>
        <Box>
          <Typography variant="overline" color="text.secondary">quick navigation</Typography>
          <Typography variant="h6" sx={{ fontWeight: 700 }}>Launch the right workspace faster</Typography>
        </Box>
        <Chip label="Your modules" size="small" variant="outlined" />
      </Stack>
      <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: 'repeat(auto-fill, minmax(160px, 1fr))' }}>
        {tiles.map((t) => (
          <Card key={t.path} variant="outlined" sx={{ borderRadius: 3 }}>
            <CardActionArea component={RouterLink} to={t.path} sx={{ p: { xs: 1.5, sm: 2 }, height: '100%' }}>
              <Stack direction="row" justifyContent="space-between" alignItems="center" sx={{ mb: 1.5 }}>
                <Box sx={{ width: 36, height: 36, borderRadius: 2, bgcolor: '#0AA775', color: '#fff', display: 'grid', placeItems: 'center' }}>
                  <AppsRounded fontSize="small" />
                </Box>
                <Chip label="Live" size="small" sx={{ bgcolor: readableOn(t.color), color: '#fff', fontWeight: 600 }} />
              </Stack>
              <Typography sx={{ fontWeight: 700 }}>{t.title}</Typography>
              <Typography variant="body2" color="text.secondary">{t.subtitle}</Typography>
              {/* The tile's colour in the shade that reads at 4.5:1 on white. */}
              <Stack direction="row" alignItems="center" spacing={0.5} sx={{ mt: 1.5, color: readableOn(t.color) }}>
                <Typography variant="body2" sx={{ fontWeight: 600 }}>Explore</Typography>
                <ArrowForwardRounded fontSize="small" />
              </Stack>
            </CardActionArea>
          </Card>
        ))}
      </Box>
    </Box>
  );
}
