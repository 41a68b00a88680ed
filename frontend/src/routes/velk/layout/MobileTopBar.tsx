import { useState, type ReactNode } from 'react';
import AppBar from '@mui/material/AppBar';
import Avatar from '@mui/material/Avatar';
import Badge from '@mui/material/Badge';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Drawer from '@mui/material/Drawer';
import IconButton from '@mui/material/IconButton';
import ListItemText from '@mui/material/ListItemText';
import Menu from '@mui/material/Menu';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Toolbar from '@mui/material/Toolbar';
import Typography from '@mui/material/Typography';
import HelpOutlineRounded from '@mui/icons-material/HelpOutlineRounded';
import LogoutRounded from '@mui/icons-material/LogoutRounded';
import MenuRounded from '@mui/icons-material/MenuRounded';
import NotificationsRounded from '@mui/icons-material/NotificationsRounded';
import { useNavigate } from 'react-router';
import { useAuth } from '@/platform/session';
import { AccountMenu, useSignOutAction } from './AccountMenu';
import { SideMenu, type MenuBadges } from './SideMenu';
import { TutorialsCard } from './TutorialsCard';
import type { SideMenuSection } from './menuSections';

function HeadedMenu(props: {
  label: string;
  icon: ReactNode;
  title: string;
  subtitle: string;
  entries: Array<{ primary: string; secondary?: string; to: string }>;
}) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const navigate = useNavigate();
  return (
    <>
      <IconButton aria-label={props.label} onClick={(e) => setAnchor(e.currentTarget)}>
        {props.icon}
      </IconButton>
      <Menu
        anchorEl={anchor}
        open={anchor !== null}
        onClose={() => setAnchor(null)}
        anchorOrigin={{ vertical: 'bottom', horizontal: 'right' }}
        transformOrigin={{ vertical: 'top', horizontal: 'right' }}
        slotProps={{ paper: { sx: { minWidth: 280 } } }}
      >
        <Box sx={{ px: 2, py: 1 }}>
          <Typography fontWeight={600}>{props.title}</Typography>
          <Typography variant="caption" color="text.secondary">
            {props.subtitle}
          </Typography>
        </Box>
        {props.entries.map((entry) => (
          <MenuItem
            key={entry.primary}
            onClick={() => {
              setAnchor(null);
              navigate(entry.to);
            }}
          >
            <ListItemText primary={entry.primary} secondary={entry.secondary} />
          </MenuItem>
        ))}
      </Menu>
    </>
  );
}

function MenuDrawer({ open, onClose, sections, badges }: { open: boolean; onClose: () => void; sections: SideMenuSection[]; badges?: MenuBadges }) {
  const { user } = useAuth();
  const signOutAction = useSignOutAction();
  return (
    <Drawer
      anchor="right"
      open={open}
      onClose={onClose}
      sx={{ zIndex: (theme) => theme.zIndex.appBar + 1 }}
      slotProps={{ paper: { sx: { width: 300, maxWidth: '85vw', p: 2 } } }}
    >
      <Stack spacing={2}>
        <Stack direction="row" spacing={1.5} alignItems="center">
          <Avatar src={user?.imageUrl || undefined} alt={user?.firstName || 'User'} sx={{ width: 32, height: 32 }} />
          <Typography fontWeight={700} sx={{ flex: 1 }} noWrap>
            {user?.fullName}
          </Typography>
          <Badge color="error" variant="dot">
            <NotificationsRounded fontSize="small" />
          </Badge>
        </Stack>
        <SideMenu sections={sections} badges={badges} />
        <TutorialsCard />
        <Button fullWidth variant="outlined" startIcon={<LogoutRounded />} disabled={signOutAction.busy} onClick={() => void signOutAction.run()}>
          Logout
        </Button>
      </Stack>
    </Drawer>
  );
}

export function MobileTopBar({ sections, badges }: { sections: SideMenuSection[]; badges?: MenuBadges }) {
  const [drawerOpen, setDrawerOpen] = useState(false);
  return (
    <>
      <AppBar position="fixed" elevation={0} sx={{ bgcolor: '#fff', color: 'text.primary', borderBottom: '1px solid #dbe1ea' }}>
        <Toolbar sx={{ minHeight: 56, gap: 0.5 }}>
          <Box component="img" src="/logo.png" alt="Varkona" sx={{ width: 40, height: 40 }} />
          <Box sx={{ flex: 1 }} />
          <HeadedMenu
            label="Notifications"
            icon={<NotificationsRounded />}
            title="Notifications"
            subtitle="Alerts and updates"
            entries={[{ primary: 'View all', secondary: 'No new notifications', to: '/notifications' }]}
          />
          <HeadedMenu
            label="Help"
            icon={<HelpOutlineRounded />}
            title="Help & Support"
            subtitle="Guides and helpdesk"
            entries={[
              { primary: 'Help center', to: '/docs' },
              { primary: 'Helpdesk tickets', to: '/helpdesk' },
            ]}
          />
          <AccountMenu placement="mobile" size={34} />
          <IconButton aria-label="Menu" onClick={() => setDrawerOpen(true)}>
            <MenuRounded />
          </IconButton>
        </Toolbar>
      </AppBar>
      <MenuDrawer open={drawerOpen} onClose={() => setDrawerOpen(false)} sections={sections} badges={badges} />
    </>
  );
}
