// The chart shapes the finance screens use, over MUI X Charts.
import { BarChart } from '@mui/x-charts/BarChart';
import { LineChart } from '@mui/x-charts/LineChart';
import { PieChart } from '@mui/x-charts/PieChart';
import Typography from '@mui/material/Typography';
import { formatMoneyAbs } from '@/platform/formats';

const money = (v: number | null) => formatMoneyAbs(v ?? 0);

export function SharePie(props: { data: Array<{ name: string; value: number }>; colors: string[]; height: number; empty: string; separator?: string }) {
  const total = props.data.reduce((s, d) => s + Math.abs(d.value), 0);
  if (props.data.length === 0 || total === 0) {
    return (
      <Typography color="text.secondary" sx={{ py: 4, textAlign: 'center' }}>
        {props.empty}
      </Typography>
    );
  }
  return (
    <PieChart
      height={props.height}
      colors={props.colors}
      series={[
        {
          data: props.data.map((d, i) => ({ id: i, value: d.value, label: d.name })),
          arcLabel: (item) => `${item.label}${props.separator ?? ' '}${Math.round((Math.abs(item.value) / total) * 100)}%`,
          arcLabelMinAngle: 25,
          valueFormatter: (v) => formatMoneyAbs(v.value),
        },
      ]}
    />
  );
}

export function MonthLine(props: { keys: string[]; values: number[]; color: string; height: number; empty: string }) {
  if (props.keys.length === 0) {
    return (
      <Typography color="text.secondary" sx={{ py: 4, textAlign: 'center' }}>
        {props.empty}
      </Typography>
    );
  }
  return (
    <LineChart
      height={props.height}
      xAxis={[{ scaleType: 'point', data: props.keys, valueFormatter: (k: string) => k.split('-')[1] ?? k }]}
      yAxis={[{ valueFormatter: (v: number) => `$${v / 1000}k` }]}
      series={[{ data: props.values, color: props.color, curve: 'monotoneX', showMark: true, valueFormatter: money }]}
    />
  );
}

export function TwoSeriesArea(props: { labels: string[]; a: number[]; b: number[]; names: [string, string]; colors: [string, string]; height: number }) {
  return (
    <LineChart
      height={props.height}
      xAxis={[{ scaleType: 'point', data: props.labels }]}
      grid={{ horizontal: true }}
      series={[
        { data: props.a, label: props.names[0], color: props.colors[0], area: true, curve: 'monotoneX', valueFormatter: money },
        { data: props.b, label: props.names[1], color: props.colors[1], area: true, curve: 'monotoneX', valueFormatter: money },
      ]}
      sx={{ '& .MuiAreaElement-root': { fillOpacity: 0.3 } }}
    />
  );
}

export function TwoSeriesBars(props: { labels: string[]; a: number[]; b: number[]; names: [string, string]; colors: [string, string]; height: number }) {
  return (
    <BarChart
      height={props.height}
      xAxis={[{ scaleType: 'band', data: props.labels, tickLabelStyle: { angle: -45, textAnchor: 'end' } }]}
      series={[
        { data: props.a, label: props.names[0], color: props.colors[0], valueFormatter: money },
        { data: props.b, label: props.names[1], color: props.colors[1], valueFormatter: money },
      ]}
    />
  );
}
