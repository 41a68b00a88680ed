import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import ButtonBase from '@mui/material/ButtonBase';
import Chip from '@mui/material/Chip';
import Divider from '@mui/material/Divider';
import Skeleton from '@mui/material/Skeleton';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import ArrowForwardIosRounded from '@mui/icons-material/ArrowForwardIosRounded';
import BusinessRounded from '@mui/icons-material/BusinessRounded';
import PersonAddAlt1Rounded from '@mui/icons-material/PersonAddAlt1Rounded';
import LoginRounded from '@mui/icons-material/LoginRounded';
import { avatarColor, type PublicProfile } from '@/platform/session';
import { breakWhereNeeded, softBreaks } from '@/kit';
import { FirstRunRestore } from './FirstRunRestore';
import { profileBadge } from './profileOrder';
import type { AuthPanelModel } from './useAuthPanel';

function Badge({ label }: { label: string | null }) {
  if (!label) return null;
  return <Chip size="small" color="primary" label={label} data-testid="profile-badge" sx={{ height: 20, fontSize: 11 }} />;
}

function ProfileTile({ profile, badge, size, onPick }: { profile: PublicProfile; badge: string | null; size: number; onPick: () => void }) {
  const colour = avatarColor(profile.id);
  return (
    <ButtonBase
      onClick={onPick}
      data-testid="profile-tile"
      aria-label={profile.displayName}
      sx={{
        // Every tile of the grid is as wide and as tall as the others; its texts wrap inside it.
        width: '100%',
        height: '100%',
        minWidth: 0,
        justifyContent: 'flex-start',
        textAlign: 'center',
        flexDirection: 'column',
        gap: 0.75,
        p: 1.5,
        borderRadius: 3,
        border: 1,
        borderColor: 'divider',
        transition: 'transform 160ms ease',
        '&:hover': { transform: 'translateY(-3px)' },
        '&:hover .vk-avatar': { transform: 'scale(1.04)', boxShadow: `0 0 18px ${colour}66` },
      }}
    >
      <Box sx={{ position: 'relative', mb: 1 }}>
        <Avatar className="vk-avatar" sx={{ width: size, height: size, bgcolor: colour, fontWeight: 700, transition: 'all 160ms ease' }}>
          {profile.initials}
        </Avatar>
        {badge && (
          <Box sx={{ position: 'absolute', bottom: -10, left: '50%', transform: 'translateX(-50%)' }}>
            <Badge label={badge} />
          </Box>
        )}
      </Box>
      <Typography fontWeight={600} sx={{ ...breakWhereNeeded, maxWidth: '100%' }}>{profile.displayName}</Typography>
      <Typography variant="caption" color="text.secondary" sx={{ ...breakWhereNeeded, maxWidth: '100%' }}>
        {softBreaks(profile.username ? `@${profile.username}` : profile.email)}
      </Typography>
      {profile.companyName && (
        <Chip
          size="small"
          variant="outlined"
          icon={<BusinessRounded />}
          label={profile.companyName}
          // The chip takes the tile's width, so a company's name wraps between its words.
          sx={{
            width: '100%',
            height: 'auto',
            py: 0.25,
            borderRadius: 2,
            '& .MuiChip-icon': { ml: 0.5, mr: 0 },
            '& .MuiChip-label': { px: 0.75, whiteSpace: 'normal', ...breakWhereNeeded },
          }}
        />
      )}
    </ButtonBase>
  );
}

function ProfileRow({ profile, badge, onPick }: { profile: PublicProfile; badge: string | null; onPick: () => void }) {
  return (
    <ButtonBase
      onClick={onPick}
      data-testid="profile-row"
      aria-label={profile.displayName}
      sx={{ width: '100%', justifyContent: 'flex-start', gap: 1.5, p: 1.25, borderRadius: 2, border: 1, borderColor: 'divider' }}
    >
      <Avatar sx={{ width: 40, height: 40, bgcolor: avatarColor(profile.id), fontSize: 15 }}>{profile.initials}</Avatar>
      <Box sx={{ flex: 1, textAlign: 'left', minWidth: 0 }}>
        <Stack direction="row" spacing={1} alignItems="center">
          <Typography fontWeight={600} noWrap>
            {profile.displayName}
          </Typography>
          <Badge label={badge} />
        </Stack>
        <Typography variant="caption" color="text.secondary" noWrap>
          {profile.companyName || profile.username || profile.email}
        </Typography>
      </Box>
      <ArrowForwardIosRounded fontSize="small" color="action" />
    </ButtonBase>
  );
}

export function ProfileView({ panel }: { panel: AuthPanelModel }) {
  const { loading, profiles, currentUserId, recentIds } = panel;
  const count = profiles.length;
  const caption = loading
    ? 'Loading saved profiles…'
    : count > 0
      ? 'Select your profile — password only when you continue.'
      : 'No saved profiles on this device yet.';
  const avatarSize = count > 2 ? 56 : 72;
  return (
    <Stack spacing={2} data-testid="profile-view">
      <Typography variant="body2" color="text.secondary" data-testid="profile-caption">
        {caption}
      </Typography>
      {loading ? (
        <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: 'repeat(auto-fill, minmax(120px, 1fr))' }}>
          {[0, 1, 2].map((i) => (
            <Stack key={i} alignItems="center" spacing={1}>
              <Skeleton variant="circular" width={72} height={72} />
              <Skeleton variant="text" width={80} />
              <Skeleton variant="rounded" width={64} height={22} />
            </Stack>
          ))}
        </Box>
      ) : count > 0 && count <= 4 ? (
        <Box
          sx={{
            display: 'grid',
            gap: 2,
            // Columns of one width that never grow past the panel, so every tile stays in reach.
            gridAutoRows: '1fr',
            gridTemplateColumns: count === 1 ? 'minmax(0, 1fr)' : { xs: 'repeat(2, minmax(0, 1fr))', sm: `repeat(${Math.min(count, 3)}, minmax(0, 1fr))` },
          }}
        >
          {profiles.map((p) => (
            <ProfileTile key={p.id} profile={p} size={avatarSize} badge={profileBadge(p, currentUserId, recentIds)} onPick={() => panel.pickProfile(p)} />
          ))}
        </Box>
      ) : count > 4 ? (
        <Stack spacing={1}>
          {profiles.map((p) => (
            <ProfileRow key={p.id} profile={p} badge={profileBadge(p, currentUserId, recentIds)} onPick={() => panel.pickProfile(p)} />
          ))}
        </Stack>
      ) : null}
      {count > 0 && !loading && <Divider>or</Divider>}
      <Button fullWidth variant="outlined" startIcon={<PersonAddAlt1Rounded />} onClick={panel.openRegister}>
        Log in with a new user
      </Button>
      <Button fullWidth variant="outlined" startIcon={<LoginRounded />} onClick={panel.openManual}>
        Sign in with email or username
      </Button>
      <FirstRunRestore offer={!loading && count === 0} />
    </Stack>
  );
}
