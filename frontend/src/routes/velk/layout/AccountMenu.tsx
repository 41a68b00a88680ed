import { useState } from 'react';
import Avatar from '@mui/material/Avatar';
import Badge from '@mui/material/Badge';
import Box from '@mui/material/Box';
import ButtonBase from '@mui/material/ButtonBase';
import Chip from '@mui/material/Chip';
import CircularProgress from '@mui/material/CircularProgress';
import Divider from '@mui/material/Divider';
import IconButton from '@mui/material/IconButton';
import ListItemIcon from '@mui/material/ListItemIcon';
import Menu from '@mui/material/Menu';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import LogoutRounded from '@mui/icons-material/LogoutRounded';
import PersonRounded from '@mui/icons-material/PersonRounded';
import SettingsRounded from '@mui/icons-material/SettingsRounded';
import ExpandLessRounded from '@mui/icons-material/ExpandLessRounded';
import ExpandMoreRounded from '@mui/icons-material/ExpandMoreRounded';
import { useNavigate, useRevalidator } from 'react-router';
import { signOut, useAuth } from '@/platform/session';
import { useCurrentModuleAccess } from '@/platform/session/access';
import { accountInitials } from './menuLogic';
import { breakWhereNeeded, readableOn, softBreaks } from '@/kit';
import { visuallyHidden } from '@mui/utils';

export type AccountMenuPlacement = 'side' | 'header' | 'mobile';

/** Signs out, then leaves for "/sign-in"; a failing sign-out stays on the page. */
export function useSignOutAction() {
  const navigate = useNavigate();
  const revalidator = useRevalidator();
  const [busy, setBusy] = useState(false);
  const run = async (before?: () => void) => {
    setBusy(true);
    before?.();
    try {
      await signOut();
      navigate('/sign-in');
      void revalidator.revalidate();
    } catch (err) {
      console.error('sign-out failed', err);
    } finally {
      setBusy(false);
    }
  };
  return { busy, run };
}

function AccountAvatar({ size, imageUrl, initials }: { size: number; imageUrl?: string; initials: string }) {
  return (
    // The initials read at 4.5:1: white on the primary colour's readable shade.
    <Avatar src={imageUrl || undefined} sx={{ width: size, height: size, fontSize: size * 0.4, bgcolor: (t) => readableOn(t.palette.primary.main), color: '#ffffff' }}>
      {initials}
    </Avatar>
  );
}

export function AccountMenu({ placement, size = 36, showDetails = false }: { placement: AccountMenuPlacement; size?: number; showDetails?: boolean }) {
  const { isLoaded, user } = useAuth();
  const { isOwner } = useCurrentModuleAccess();
  const navigate = useNavigate();
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const signOutAction = useSignOutAction();
  if (!isLoaded) return <CircularProgress size={24} />;
  const email = user?.emailAddresses?.[0]?.emailAddress ?? '';
  const displayName = user?.fullName || 'User';
  const initials = accountInitials(user?.fullName, email);
  const open = anchor !== null;
  const side = placement === 'side';
  const go = (path: string) => {
    setAnchor(null);
    navigate(path);
  };
  return (
    <>
      {side ? (
        <ButtonBase
          aria-controls={open ? 'user-avatar-menu' : undefined}
          onClick={(e) => setAnchor(e.currentTarget)}
          data-testid="account-menu-button"
          sx={{ width: '100%', justifyContent: 'flex-start', gap: 1.5, p: 1, borderRadius: 2 }}
        >
          {/* Named "Account menu" followed by what it shows, so the name holds the words a person sees. */}
          <Box component="span" sx={visuallyHidden}>
            Account menu
          </Box>
          <Badge
            overlap="circular"
            anchorOrigin={{ vertical: 'bottom', horizontal: 'right' }}
            variant="dot"
            sx={{ '& .MuiBadge-dot': { width: 10, height: 10, borderRadius: '50%', bgcolor: '#22c55e', border: '2px solid #fff' } }}
          >
            <AccountAvatar size={40} imageUrl={user?.imageUrl} initials={initials} />
          </Badge>
          <Box sx={{ flex: 1, minWidth: 0, textAlign: 'left' }}>
            <Stack direction="row" spacing={1} alignItems="center" useFlexGap flexWrap="wrap">
              <Typography fontWeight={700} fontSize="0.875rem" sx={breakWhereNeeded} data-testid="account-name">
                {displayName}
              </Typography>
              {isOwner && <Chip size="small" label="Owner" color="primary" sx={{ flexShrink: 0 }} />}
            </Stack>
            <Typography variant="caption" color="text.secondary" component="div" sx={breakWhereNeeded} data-testid="account-email">
              {email ? softBreaks(email) : 'Account'}
            </Typography>
          </Box>
          {open ? <ExpandLessRounded fontSize="small" data-testid="chevron-up" /> : <ExpandMoreRounded fontSize="small" data-testid="chevron-down" />}
        </ButtonBase>
      ) : (
        <Stack direction="row" spacing={1.5} alignItems="center">
          {showDetails && (
            <Box sx={{ textAlign: 'right', display: { xs: 'none', lg: 'block' } }}>
              <Typography fontWeight={600} fontSize="0.875rem">
                {displayName}
              </Typography>
              <Typography variant="caption" color="text.secondary">
                {email}
              </Typography>
            </Box>
          )}
          <IconButton
            aria-label={`Account menu, ${initials}`}
            onClick={(e) => setAnchor(e.currentTarget)}
            sx={{ p: 0.25, borderRadius: '50%', border: 2, borderColor: 'primary.main' }}
          >
            <AccountAvatar size={size} imageUrl={user?.imageUrl} initials={initials} />
          </IconButton>
        </Stack>
      )}
      <Menu
        id="user-avatar-menu"
        anchorEl={anchor}
        open={open}
        onClose={() => setAnchor(null)}
        anchorOrigin={side ? { vertical: 'top', horizontal: 'left' } : { vertical: 'bottom', horizontal: 'right' }}
        transformOrigin={side ? { vertical: 'bottom', horizontal: 'left' } : { vertical: 'top', horizontal: 'right' }}
        slotProps={{ paper: { sx: { minWidth: side ? 248 : 260 } } }}
      >
        <Stack direction="row" spacing={1.5} alignItems="center" sx={{ px: 2, py: 1 }}>
          <AccountAvatar size={40} imageUrl={user?.imageUrl} initials={initials} />
          <Box>
            <Typography fontWeight={600}>{displayName}</Typography>
            <Typography variant="caption" color="text.secondary">
              {email || 'Signed in'}
            </Typography>
          </Box>
        </Stack>
        <MenuItem onClick={() => go('/profile')}>
          <ListItemIcon>
            <PersonRounded fontSize="small" />
          </ListItemIcon>
          My profile
        </MenuItem>
        <MenuItem onClick={() => go('/settings')}>
          <ListItemIcon>
            <SettingsRounded fontSize="small" />
          </ListItemIcon>
          Settings
        </MenuItem>
        <Divider />
        <MenuItem
          data-testid="logout-item"
          disabled={signOutAction.busy}
          onClick={() => void signOutAction.run(() => setAnchor(null))}
          sx={{ color: 'error.main' }}
        >
          <ListItemIcon sx={{ color: 'error.main' }}>
            {signOutAction.busy ? <CircularProgress size={16} /> : <LogoutRounded fontSize="small" />}
          </ListItemIcon>
          Log out
        </MenuItem>
      </Menu>
    </>
  );
}
