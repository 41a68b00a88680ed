// A bar that shows how far a figure has come (a fee paid, a budget used, a
// stock level): a determinate progress bar that always carries its name, so
// a screen reader says what it measures, with its value kept between 0 and
// 100.
import LinearProgress, { type LinearProgressProps } from '@mui/material/LinearProgress';

export type MeterProps = Omit<LinearProgressProps, 'variant' | 'value' | 'aria-label'> & {
  value: number;
  /** What the bar measures ("Term fees paid", "Stock level"). */
  label: string;
};

export function Meter({ value, label, ...rest }: MeterProps) {
  const v = Number.isFinite(value) ? Math.min(100, Math.max(0, value)) : 0;
  return <LinearProgress variant="determinate" value={v} aria-label={label} {...rest} />;
}
