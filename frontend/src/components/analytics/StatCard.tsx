// A headline figure: an icon on a coloured square, a small-capitals title,
// the value large and bold, and a caption. Shared by the dashboard and the
// reports page.
import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Skeleton from '@mui/material/Skeleton';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';

export interface StatCardProps {
  title: string;
  value: string;
  caption?: string;
  color: string;
  icon: ReactNode;
}

export function StatCard({ title, value, caption, color, icon }: StatCardProps) {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%', borderRadius: 3 }} data-testid={`stat-${title}`}>
      <Stack direction="row" spacing={1.5} alignItems="center" sx={{ mb: 1.5, minWidth: 0 }}>
        <Box sx={{ width: 36, height: 36, borderRadius: 2, bgcolor: color, color: '#fff', display: 'grid', placeItems: 'center', flexShrink: 0 }}>
          {icon}
        </Box>
        <Typography variant="caption" sx={{ fontVariant: 'small-caps', textTransform: 'lowercase', fontWeight: 600, color: 'text.secondary', letterSpacing: 0.5 }} noWrap>
          {title}
        </Typography>
      </Stack>
      <Typography variant="h5" sx={{ fontWeight: 700, wordBreak: 'break-word' }}>{value}</Typography>
      {caption && (
        <Typography variant="caption" color="text.secondary" sx={{ display: 'block', mt: 0.5 }}>{caption}</Typography>
      )}
    </Card>
  );
}

export function StatCardPlaceholder() {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%', borderRadius: 3 }} data-testid="stat-placeholder">
      <Skeleton variant="rounded" width={36} height={36} sx={{ mb: 1.5 }} />
      <Skeleton width="60%" height={32} />
      <Skeleton width="40%" />
    </Card>
  );
}
