import Chip from '@mui/material/Chip';
import { alpha, useTheme } from '@mui/material/styles';

export type ToneName = 'error' | 'warning' | 'success' | 'info' | 'primary' | 'grey';

/** A chip tinted with a palette colour: 15 % background, 30 % border, full text. */
export function ToneChip({ label, tone, variant }: { label: string; tone: ToneName | string; variant?: 'outlined' }) {
  const theme = useTheme();
  const palette = theme.palette as unknown as Record<string, { main?: string }>;
  const colour = tone === 'grey' ? theme.palette.grey[600] : (palette[tone]?.main ?? theme.palette.grey[600]);
  return (
    <Chip size="small" label={label} variant={variant}
      sx={{ bgcolor: variant ? undefined : alpha(colour, 0.15), border: `1px solid ${alpha(colour, 0.3)}`, color: colour, fontWeight: 600 }} />
  );
}
