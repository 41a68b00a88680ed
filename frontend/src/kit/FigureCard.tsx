// A figure card: a label, a value, an optional line below and an icon in a
// square tinted with the card's colour. Nothing in it is cut: long labels
// wrap inside the card, and a value keeps each number whole (it breaks only
// between words) while its font steps down to fit the card's width.
import { isValidElement, type ReactNode } from 'react';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Skeleton from '@mui/material/Skeleton';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';

export type Tone = 'success' | 'warning' | 'error' | 'info' | 'primary' | 'text';

export interface FigureCardProps {
  label: string;
  value: ReactNode;
  sub?: ReactNode;
  icon?: ReactNode;
  /** The icon square's colour. */
  color?: string;
  /** A palette tone for the value and the icon. */
  tone?: Tone;
  /** Anything under the line (a progress bar). */
  extra?: ReactNode;
  testId?: string;
  /** A headline figure: its value large, and the icon above the text where the card is narrow. */
  large?: boolean;
}

const wrap = { overflowWrap: 'break-word', wordBreak: 'break-word', minWidth: 0 } as const;

/** The text a value shows, as far as it can be read without drawing it. */
function textOf(node: ReactNode): string {
  if (node === null || node === undefined || typeof node === 'boolean') return '';
  if (typeof node === 'string' || typeof node === 'number' || typeof node === 'bigint') return String(node);
  if (Array.isArray(node)) return node.map(textOf).join('');
  if (isValidElement<{ children?: ReactNode }>(node)) return textOf(node.props.children);
  return '';
}

/** A bold figure's glyphs are at most this wide, in ems: digits and currency signs run narrower. */
const GLYPH_EM = 0.62;
const LONGEST_ASSUMED = 8;

/**
 * The value's font size: the card's full size for a short value, stepping down with the card's width
 * (container units) so its longest word fits on one line, never below a size that still reads.
 */
export function valueFontSize(value: ReactNode, large = false): string {
  const words = textOf(value).split(/\s+/);
  const longest = Math.max(LONGEST_ASSUMED, ...words.map((w) => w.length));
  const cqi = Math.floor((100 / (longest * GLYPH_EM)) * 10) / 10;
  return large ? `clamp(1.125rem, ${cqi}cqi, 1.625rem)` : `clamp(0.7rem, ${cqi}cqi, 1.25rem)`;
}

/** Below this width a large card puts its icon above its text, which then has the card's whole width. */
const STACK_BELOW = '15rem';

/** A value breaks between words only: a number is never split across lines. */
const keepWhole = { overflowWrap: 'normal', wordBreak: 'keep-all', minWidth: 0 } as const;

export function FigureCard({ label, value, sub, icon, color = '#0AA775', tone, extra, testId = 'figure-card', large = false }: FigureCardProps) {
  const toneColour = tone && tone !== 'text' ? `${tone}.dark` : undefined;
  const stacking = large ? { containerType: 'inline-size', containerName: 'figure' } : {};
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%', minWidth: 0, flex: '1 1 150px', ...stacking }} data-testid={testId}>
      <Box
        sx={{
          display: 'flex',
          gap: 1.5,
          alignItems: 'flex-start',
          minWidth: 0,
          ...(large ? { [`@container figure (max-width: ${STACK_BELOW})`]: { flexDirection: 'column', gap: 1 } } : {}),
        }}
      >
        {icon ? (
          <Box
            sx={{
              width: 40,
              height: 40,
              borderRadius: 1.5,
              display: 'grid',
              placeItems: 'center',
              flexShrink: 0,
              color: toneColour ?? color,
              bgcolor: toneColour ? 'action.hover' : `${color}1f`,
            }}
          >
            {icon}
          </Box>
        ) : null}
        <Box sx={{ minWidth: 0, flex: 1, alignSelf: 'stretch', containerType: 'inline-size' }}>
          <Typography variant="body2" color="text.secondary" sx={wrap} data-testid="figure-label">
            {label}
          </Typography>
          <Typography
            variant="h6"
            sx={{ ...keepWhole, fontSize: valueFontSize(value, large), fontWeight: 700, lineHeight: 1.3, color: toneColour }}
            data-testid={testId === 'figure-card' ? 'figure-value' : `${testId}-value`}
          >
            {value}
          </Typography>
          {sub !== undefined && sub !== '' && sub !== null && (
            <Typography variant="caption" color="text.secondary" component="div" sx={wrap}>
              {sub}
            </Typography>
          )}
          {extra}
        </Box>
      </Box>
    </Card>
  );
}

export function FigureCardPlaceholder() {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%' }} data-testid="stat-placeholder">
      <Skeleton variant="rounded" width={36} height={36} sx={{ mb: 1.5 }} />
      <Skeleton width="60%" height={32} />
      <Skeleton width="40%" />
    </Card>
  );
}

/** A grid of figure cards, `columns` a row at each breakpoint. */
export function FigureGrid({ children, columns }: { children: ReactNode; columns: { xs: number; sm?: number; md: number; lg: number } }) {
  return (
    <Box
      sx={{
        display: 'grid',
        gap: 2,
        gridTemplateColumns: {
          xs: `repeat(${columns.xs}, minmax(0, 1fr))`,
          ...(columns.sm ? { sm: `repeat(${columns.sm}, minmax(0, 1fr))` } : {}),
          md: `repeat(${columns.md}, minmax(0, 1fr))`,
          lg: `repeat(${columns.lg}, minmax(0, 1fr))`,
        },
      }}
    >
      {children}
    </Box>
  );
}

/** A row of figure cards that wrap onto more rows as the window narrows. */
export function FigureRow({ children }: { children: ReactNode }) {
  return (
    <Stack direction="row" sx={{ flexWrap: 'wrap', gap: 2, mb: 2 }}>
      {children}
    </Stack>
  );
}

/** Figure tiles as [label, value, line under], two a row on a narrow window and five on a wide one; children take the last cells. */
export function FigureTiles({ tiles, children }: { tiles: [string, string, string][]; children?: ReactNode }) {
  return (
    <Box sx={{ display: 'grid', gap: 1.5, gridTemplateColumns: { xs: 'repeat(2, minmax(0, 1fr))', md: 'repeat(5, minmax(0, 1fr))' } }}>
      {tiles.map(([label, value, sub]) => (
        <FigureCard key={label} label={label} value={value} sub={sub} testId="figure-tile" />
      ))}
      {children}
    </Box>
  );
}
