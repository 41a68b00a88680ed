import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { AccountMenu } from './AccountMenu';
import { SideMenu, type MenuBadges } from './SideMenu';
import { TutorialsCard } from './TutorialsCard';
import type { SideMenuSection } from './menuSections';

export const SIDE_DRAWER_WIDTH = 268;

/**
 * The menu's scrolling part. While a dialog or menu is open the rest of the
 * page is marked aria-hidden; the scroll bar is then taken away, as the web
 * view paints an element's scroll bar above a modal's backdrop.
 */
export function MenuScroll({ children }: { children: ReactNode }) {
  return (
    <Box
      data-testid="side-menu-scroll"
      sx={{ flex: 1, overflowY: 'auto', px: 1.5, pb: 2, '[aria-hidden="true"] &': { overflowY: 'hidden' } }}
    >
      {children}
    </Box>
  );
}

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
      <MenuScroll>
        <SideMenu sections={sections} badges={badges} />
        <Box sx={{ mt: 2 }}>
          <TutorialsCard />
        </Box>
      </MenuScroll>
      <Box sx={{ p: 1.5, borderTop: 1, borderColor: 'divider' }}>
        <AccountMenu placement="side" />
      </Box>
    </Box>
  );
}
