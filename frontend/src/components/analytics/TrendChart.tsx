// The reports trend: one filled line per series over the trend months.
import { useMemo } from 'react';
import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import { AnimatedArea, LineChart, type AnimatedAreaProps } from '@mui/x-charts/LineChart';
import { formatMoneyAbs, formatMoneyTick } from '@/platform/formats';
import type { Series, TrendMonth } from './reportsFigures';

/** An area drawn in its series' own fill colour (as a presentation attribute, so captures keep it). */
function filledArea(series: Series[]) {
  const fills = new Map(series.map((s) => [s.id as string, s.fill]));
  return function FilledArea(props: AnimatedAreaProps) {
    return <AnimatedArea {...props} fill={fills.get(String(props.ownerState.seriesId))} filter="none" />;
  };
}

export function TrendChart({ trend, series }: { trend: TrendMonth[]; series: Series[] }) {
  const area = useMemo(() => filledArea(series), [series]);
  if (trend.length === 0)
    return (
      <Box sx={{ height: 300, display: 'grid', placeItems: 'center' }}>
        <Typography color="text.secondary">No trend data for this period yet.</Typography>
      </Box>
    );
  return (
    <Box sx={{ height: 300, minWidth: 0 }} data-testid="trend-chart">
      <LineChart
        skipAnimation
        xAxis={[{ scaleType: 'point', data: trend.map((m) => m.label), tickLabelMinGap: 2, tickLabelStyle: { fontSize: 11 } }]}
        // Short money on the axis ($250K, -$1.2M): eight characters at most, whole in the axis' width.
        yAxis={[{ valueFormatter: (v: number | null) => formatMoneyTick(v ?? 0), width: 72 }]}
        series={series.map((s) => ({
          id: s.id, label: s.label, color: s.color, area: true, curve: 'catmullRom' as const, showMark: false,
          labelMarkType: 'circle' as const, valueFormatter: (v: number | null) => formatMoneyAbs(v ?? 0),
          data: trend.map((m) => m[s.id]),
        }))}
        grid={{ horizontal: true }}
        slotProps={{ legend: { position: { vertical: 'bottom', horizontal: 'center' } } }}
        slots={{ area }}
        sx={{ '& .MuiChartsGrid-line': { stroke: 'rgba(0,0,0,0.06)' } }}
      />
    </Box>
  );
}
