import Chip from '@mui/material/Chip';

type Color = 'default' | 'success' | 'warning' | 'error' | 'info' | 'primary' | 'secondary';

/** A chip of a record's status, upper-cased, coloured by the given table. */
export function StatusChip({ status, fallback, colors }: { status: unknown; fallback: string; colors: Record<string, Color> }) {
  const s = typeof status === 'string' && status ? status : fallback;
  return <Chip size="small" label={s.toUpperCase()} color={colors[s] ?? 'default'} />;
}
