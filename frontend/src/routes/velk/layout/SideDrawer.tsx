import Box from '@mui/material/Box';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { AccountMenu } from './AccountMenu';
import { SideMenu, type MenuBadges } from './SideMenu';
import { TutorialsCard } from './TutorialsCard';
import type { SideMenuSection } from './menuSections';

export const SIDE_DRAWER_WIDTH = 268;

export function SideDrawer({ sections, badges }: { sections: SideMenuSection[]; badges?: MenuBadges }) {
  return (
    <Box
      component="aside"
      data-testid="side-drawer"
      sx={{
        width: SIDE_DRAWER_WIDTH,
        flexShrink: 0,
        height: '100vh',
        position: 'sticky',
        top: 0,
        display: 'flex',
        flexDirection: 'column',
        borderRight: 1,
        borderColor: 'divider',
        bgcolor: 'background.default',
      }}
    >
      <Stack direction="row" spacing={1.5} alignItems="center" sx={{ p: 2 }}>
        <Box component="img" src="/logo.png" alt="Varkona" sx={{ width: 44, height: 44, borderRadius: 2 }} />
        <Typography fontWeight={700} noWrap>
          Varkona
        </Typography>
      </Stack>
      <Box sx={{ flex: 1, overflowY: 'auto', px: 1.5, pb: 2 }}>
        <SideMenu sections={sections} badges={badges} />
        <Box sx={{ mt: 2 }}>
          <TutorialsCard />
        </Box>
      </Box>
      <Box sx={{ p: 1.5, borderTop: 1, borderColor: 'divider' }}>
        <AccountMenu placement="side" />
      </Box>
    </Box>
  );
}
