// The doughnut and bar charts of the people and work pages, each with the
// text it shows when there is nothing to draw.
import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Typography from '@mui/material/Typography';
import { BarChart } from '@mui/x-charts/BarChart';
import { PieChart } from '@mui/x-charts/PieChart';

export interface Slice {
  label: string;
  value: number;
  color: string;
}

export function ChartCard({ title, children }: { title: string; children: ReactNode }) {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%', minWidth: 0 }}>
      <Typography variant="subtitle1" sx={{ fontWeight: 600, mb: 1 }}>
        {title}
      </Typography>
      {children}
    </Card>
  );
}

function Empty({ height, children }: { height: number; children: ReactNode }) {
  return (
    <Box sx={{ height, display: 'grid', placeItems: 'center', textAlign: 'center', px: 2 }}>
      <Typography color="text.secondary">{children}</Typography>
    </Box>
  );
}

export function Doughnut({ slices, height, empty }: { slices: Slice[]; height: number; empty: ReactNode }) {
  if (slices.length === 0) return <Empty height={height}>{empty}</Empty>;
  return (
    <PieChart
      height={height}
      series={[
        {
          innerRadius: '55%',
          paddingAngle: 1,
          data: slices.map((s, i) => ({ id: i, value: s.value, label: s.label, color: s.color })),
        },
      ]}
      slotProps={{ legend: { position: { vertical: 'bottom', horizontal: 'center' }, direction: 'horizontal' } }}
    />
  );
}

export interface BarsProps {
  labels: string[];
  values: number[];
  label: string;
  height: number;
  empty: ReactNode;
  color?: string | string[];
  format?: (v: number | null) => string;
}

export function Bars({ labels, values, label, height, empty, color = '#0AA775', format }: BarsProps) {
  if (labels.length === 0) return <Empty height={height}>{empty}</Empty>;
  const colors = Array.isArray(color) ? color : null;
  return (
    <BarChart
      height={height}
      hideLegend
      borderRadius={6}
      xAxis={[
        {
          scaleType: 'band',
          data: labels,
          ...(colors ? { colorMap: { type: 'ordinal' as const, values: labels, colors } } : {}),
        },
      ]}
      yAxis={[{ valueFormatter: format ? (v: number | null) => format(v) : undefined, width: 64 }]}
      series={[{ data: values, label, color: colors ? undefined : `${color}bf`, valueFormatter: format }]}
    />
  );
}
