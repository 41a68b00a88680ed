// A list's filter or order as a small select beside its search: its label
// names it on screen and to a screen reader ("Status", "Sort by").
import MenuItem from '@mui/material/MenuItem';
import TextField from '@mui/material/TextField';
import type { SxProps, Theme } from '@mui/material/styles';

export function FilterSelect<V extends string | number>({ label, value, options, onChange, sx, testId }: {
  label: string;
  value: V;
  /** The choices as [value, text] pairs, in their order. */
  options: readonly (readonly [V, string])[];
  onChange: (value: V) => void;
  sx?: SxProps<Theme>;
  testId?: string;
}) {
  return (
    <TextField size="small" select label={label} value={value} sx={{ minWidth: 160, ...sx }}
      onChange={(e) => onChange((typeof value === 'number' ? Number(e.target.value) : e.target.value) as V)}
      slotProps={testId ? { select: { SelectDisplayProps: { 'data-testid': testId } as object } } : undefined}>
      {options.map(([v, text]) => <MenuItem key={String(v)} value={v}>{text}</MenuItem>)}
    </TextField>
  );
}
