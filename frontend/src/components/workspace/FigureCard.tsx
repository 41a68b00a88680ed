// A figure card: a label, a value, an optional line below and an icon in a
// square tinted with the card's colour.
import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';

export interface FigureCardProps {
  label: string;
  value: ReactNode;
  sub?: ReactNode;
  icon: ReactNode;
  color?: string;
}

export function FigureCard({ label, value, sub, icon, color = '#0AA775' }: FigureCardProps) {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%' }} data-testid="figure-card">
      <Stack direction="row" spacing={1.5} sx={{ alignItems: 'flex-start' }}>
        <Box
          sx={{
            width: 40,
            height: 40,
            borderRadius: 1.5,
            display: 'grid',
            placeItems: 'center',
            flexShrink: 0,
            color,
            bgcolor: `${color}1f`,
          }}
        >
          {icon}
        </Box>
        <Box sx={{ minWidth: 0 }}>
          <Typography variant="body2" color="text.secondary" noWrap>
            {label}
          </Typography>
          <Typography variant="h6" sx={{ fontWeight: 700, lineHeight: 1.3 }} noWrap>
            {value}
          </Typography>
          {sub !== undefined && sub !== '' && (
            <Typography variant="caption" color="text.secondary" noWrap component="div">
              {sub}
            </Typography>
          )}
        </Box>
      </Stack>
    </Card>
  );
}

/** A row of figure cards, `columns` a row at each breakpoint. */
export function FigureGrid({ children, columns }: { children: ReactNode; columns: { xs: number; md: number; lg: number } }) {
  return (
    <Box
      sx={{
        display: 'grid',
        gap: 2,
        gridTemplateColumns: {
          xs: `repeat(${columns.xs}, minmax(0, 1fr))`,
          md: `repeat(${columns.md}, minmax(0, 1fr))`,
          lg: `repeat(${columns.lg}, minmax(0, 1fr))`,
        },
      }}
    >
      {children}
    </Box>
  );
}
