// The reports trend: one filled line per series over the trend months.
import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import { LineChart } from '@mui/x-charts/LineChart';
import { formatUsdAbs } from './money';
import type { Series, TrendMonth } from './reportsFigures';

export function TrendChart({ trend, series }: { trend: TrendMonth[]; series: Series[] }) {
  if (trend.length === 0)
    return (
      <Box sx={{ height: 300, display: 'grid', placeItems: 'center' }}>
        <Typography color="text.secondary">No trend data for this period yet.</Typography>
      </Box>
    );
  const fills = Object.fromEntries(series.map((s) => [`& .MuiLineChart-area[data-series="${s.id}"]`, { fill: s.fill, filter: "none" }]));
  return (
    <Box sx={{ height: 300, minWidth: 0 }} data-testid="trend-chart">
      <LineChart
        skipAnimation
        xAxis={[{ scaleType: 'point', data: trend.map((m) => m.label) }]}
        yAxis={[{ valueFormatter: (v: number | null) => formatUsdAbs(v ?? 0), width: 80 }]}
        series={series.map((s) => ({
          id: s.id, label: s.label, color: s.color, area: true, curve: 'catmullRom' as const, showMark: false,
          labelMarkType: 'circle' as const, valueFormatter: (v: number | null) => formatUsdAbs(v ?? 0),
          data: trend.map((m) => m[s.id]),
        }))}
        grid={{ horizontal: true }}
        slotProps={{ legend: { position: { vertical: 'bottom', horizontal: 'center' } } }}
        sx={{ ...fills, '& .MuiChartsGrid-line': { stroke: 'rgba(0,0,0,0.06)' } }}
      />
    </Box>
  );
}
