// The level switcher: one chip when there is nothing to choose, a row of
// chips on the dashboard, exclusive toggle buttons on the Students and
// Classes tabs.

import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import ToggleButton from '@mui/material/ToggleButton';
import ToggleButtonGroup from '@mui/material/ToggleButtonGroup';
import Typography from '@mui/material/Typography';
import useMediaQuery from '@mui/material/useMediaQuery';
import { useTheme } from '@mui/material/styles';
import AccountBalanceIcon from '@mui/icons-material/AccountBalance';
import ChildCareIcon from '@mui/icons-material/ChildCare';
import SchoolIcon from '@mui/icons-material/School';
import { levelMeta, taglineCaption, type LevelId } from './levelMeta';
import { useSchoolLevel } from './SchoolLevelContext';

export function LevelIcon({ level, color }: { level: LevelId; color?: string }) {
  const sx = { fontSize: 20, color };
  if (level === 'primary') return <ChildCareIcon sx={sx} />;
  if (level === 'high_school') return <SchoolIcon sx={sx} />;
  return <AccountBalanceIcon sx={sx} />;
}

export function LevelSwitcher({ variant }: { variant: 'compact' | 'full' }) {
  const { enabledLevels, activeLevel, setActiveLevel } = useSchoolLevel();
  const narrow = useMediaQuery(useTheme().breakpoints.down('sm'));
  if (enabledLevels.length <= 1) {
    const only = enabledLevels[0] ?? 'primary';
    return <Chip variant="outlined" icon={<LevelIcon level={only} />} label={levelMeta(only).label} data-testid="level-single" />;
  }
  if (variant === 'compact') {
    return (
      <Stack direction="row" spacing={1} useFlexGap flexWrap="wrap" data-testid="level-chips">
        {enabledLevels.map((level) => (
          <Chip
            key={level}
            icon={<LevelIcon level={level} />}
            label={levelMeta(level).shortLabel}
            color={level === activeLevel ? 'primary' : 'default'}
            variant={level === activeLevel ? 'filled' : 'outlined'}
            onClick={() => setActiveLevel(level)}
          />
        ))}
      </Stack>
    );
  }
  return (
    <Stack spacing={0.5}>
      <Typography variant="overline" color="text.secondary">
        Education level
      </Typography>
      <ToggleButtonGroup
        exclusive
        orientation={narrow ? 'vertical' : 'horizontal'}
        fullWidth={narrow}
        value={activeLevel}
        onChange={(_, level: LevelId | null) => level && setActiveLevel(level)}
                data-testid="level-toggle"
      >
        {enabledLevels.map((level) => (
          <ToggleButton key={level} value={level} sx={{ textTransform: 'none', justifyContent: 'flex-start', px: 2 }}>
            <Stack direction="row" spacing={1} alignItems="center" sx={{ textAlign: 'left' }}>
              <LevelIcon level={level} color={levelMeta(level).accent} />
              <span>
                <Typography fontWeight={700} fontSize="0.875rem" component="span" display="block">
                  {levelMeta(level).shortLabel}
                </Typography>
                <Typography variant="caption" color="text.secondary" component="span" display="block" sx={{ whiteSpace: 'normal', overflowWrap: 'anywhere' }}>
                  {taglineCaption(level)}
                </Typography>
              </span>
            </Stack>
          </ToggleButton>
        ))}
      </ToggleButtonGroup>
    </Stack>
  );
}
