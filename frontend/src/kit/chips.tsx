// Status chips: a record's status upper-cased and coloured by a table, and a
// chip tinted with a palette colour. Their text always reads on their fill.
import Chip from '@mui/material/Chip';
import { alpha, useTheme, type Theme } from '@mui/material/styles';
import { readableOn, tintOverWhite } from '@/platform/frame/contrast';

export type ToneName = 'error' | 'warning' | 'success' | 'info' | 'primary' | 'secondary' | 'grey' | 'default';

/** The fill, border and text of a chip tinted with a tone: 15 % fill, 30 % border, text darkened to read. */
export function toneColours(theme: Theme, tone: string): { bg: string; border: string; text: string } {
  const palette = theme.palette as unknown as Record<string, { main?: string }>;
  const colour = tone === 'grey' || tone === 'default' ? theme.palette.grey[600] : (palette[tone]?.main ?? theme.palette.grey[600]);
  const bg = tintOverWhite(colour, 0.15);
  return { bg, border: alpha(colour, 0.3), text: readableOn(colour, bg) };
}

export function ToneChip({ label, tone, variant }: { label: string; tone: ToneName | string; variant?: 'outlined' }) {
  const theme = useTheme();
  const c = toneColours(theme, tone);
  return (
    <Chip
      size="small"
      label={label}
      variant={variant}
      sx={{ bgcolor: variant ? undefined : c.bg, border: `1px solid ${c.border}`, color: variant ? readableOn(c.text) : c.text, fontWeight: 600 }}
    />
  );
}

/** A chip of a record's status, upper-cased, toned by the given table. */
export function StatusChip({ status, fallback, colors }: { status: unknown; fallback: string; colors: Record<string, ToneName> }) {
  const s = typeof status === 'string' && status ? status : fallback;
  return <ToneChip label={s.toUpperCase()} tone={colors[s] ?? 'default'} />;
}
