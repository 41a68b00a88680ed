// A module page's frame: a header card with a hero icon, overline, title and
// subtitle, a row of stat tiles, the row of tabs and the tab's panel.

import type { ReactElement, ReactNode } from 'react';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { TabRow } from './PageTabs';

export interface FrameStat {
  icon: ReactElement;
  label: string;
  value: string;
}

export interface FrameTab<T extends string> {
  id: T;
  label: string;
  icon: ReactElement;
}

interface Props<T extends string> {
  heroIcon: ReactElement;
  overline: string;
  title: string;
  subtitle: string;
  stats: FrameStat[];
  tabs: FrameTab<T>[];
  tab: T;
  onTab: (tab: T) => void;
  children: ReactNode;
}

export function ModuleFrame<T extends string>(props: Props<T>) {
  return (
    <Stack spacing={2} sx={{ p: { xs: 1.5, sm: 3 }, minWidth: 0 }}>
      <Card variant="outlined" sx={{ p: { xs: 2, sm: 3 } }}>
        <Stack direction="row" spacing={2} alignItems="center">
          <Box
            sx={{
              width: 56, height: 56, borderRadius: 2, flexShrink: 0, display: 'grid', placeItems: 'center',
              bgcolor: 'primary.main', color: 'primary.contrastText', '& svg': { fontSize: 32 },
            }}
          >
            {props.heroIcon}
          </Box>
          <Box sx={{ minWidth: 0 }}>
            <Typography variant="overline" color="text.secondary">
              {props.overline}
            </Typography>
            <Typography variant="h5" component="h2" fontWeight={700} sx={{ overflowWrap: "anywhere" }} data-testid="school-title">
              {props.title}
            </Typography>
            <Typography variant="body2" color="text.secondary">
              {props.subtitle}
            </Typography>
          </Box>
        </Stack>
        <Box sx={{ mt: 2, display: 'grid', gap: 1.5, gridTemplateColumns: { xs: '1fr 1fr', md: 'repeat(4, 1fr)' } }}>
          {props.stats.map((s) => (
            <Card key={s.label} variant="outlined" sx={{ p: 1.5, display: 'flex', flexDirection: 'row', gap: 1.5, alignItems: 'center', minWidth: 0 }}>
              <Box sx={{ color: 'primary.main', display: 'flex' }}>{s.icon}</Box>
              <Box sx={{ minWidth: 0 }}>
                <Typography variant="caption" color="text.secondary" display="block">
                  {s.label}
                </Typography>
                <Typography fontWeight={600} fontSize="0.875rem" sx={{ overflowWrap: 'anywhere' }}>
                  {s.value}
                </Typography>
              </Box>
            </Card>
          ))}
        </Box>
      </Card>
      <Card variant="outlined">
        <TabRow value={props.tab} tabs={props.tabs.map((t) => ({ value: t.id, label: t.label, icon: t.icon }))} onChange={props.onTab} sx={{ borderBottom: 1, borderColor: 'divider' }} />
        <Box sx={{ p: { xs: 1.5, sm: 3 } }}>{props.children}</Box>
      </Card>
    </Stack>
  );
}
