// The charts of the pages, over MUI X Charts: each shows its text when there
// is nothing to draw, a tooltip on hover, its point when there is only one,
// and money axes with the currency sign in short form ($1.5K).
import type { ReactNode } from 'react';
import Card from '@mui/material/Card';
import Typography from '@mui/material/Typography';
import { BarChart } from '@mui/x-charts/BarChart';
import { LineChart } from '@mui/x-charts/LineChart';
import { PieChart } from '@mui/x-charts/PieChart';
import { formatMoneyAbs, formatMoneyTick } from '@/platform/formats';
import { EmptyNote } from './PageState';

export interface Slice {
  label: string;
  value: number;
  color: string;
}

export type Format = (v: number | null) => string;

const moneyValue: Format = (v) => formatMoneyAbs(v ?? 0);
const moneyAxis = (v: number) => formatMoneyTick(v);

/** A formatter only where one is given: the chart library calls any it finds. */
export const withFormatter = (format?: Format) => (format ? { valueFormatter: (v: number | null) => format(v) } : {});

// In a row of cards a chart card takes its share of the width (`flex`, 1 by
// default): left to its content's width, a pie chart shrinks to a sliver.
export function ChartCard({ title, subtitle, flex = 1, children }: { title: string; subtitle?: string; flex?: number; children: ReactNode }) {
  return (
    <Card variant="outlined" data-testid="chart-card" sx={{ p: 2, height: '100%', minWidth: 0, flex }}>
      <Typography variant="subtitle1" sx={{ fontWeight: 600, mb: subtitle ? 0 : 1 }}>
        {title}
      </Typography>
      {subtitle ? (
        <Typography variant="caption" color="text.secondary" component="div" sx={{ mb: 1 }}>
          {subtitle}
        </Typography>
      ) : null}
      {children}
    </Card>
  );
}

export function Doughnut({ slices, height, empty }: { slices: Slice[]; height: number; empty: ReactNode }) {
  if (slices.length === 0) return <EmptyNote height={height} text={empty} />;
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
  format?: Format;
  /** The axis' own short form of a value ($1.5K for money). */
  axisFormat?: (v: number) => string;
}

/** The series of a one-series bar chart, its formatter only when there is one. */
export function barSeries({ values, label, color = '#0AA775', format }: Pick<BarsProps, 'values' | 'label' | 'color' | 'format'>) {
  const single = Array.isArray(color) ? undefined : `${color}bf`;
  return [{ data: values, label, ...(single ? { color: single } : {}), ...withFormatter(format) }];
}

export function Bars({ labels, values, label, height, empty, color = '#0AA775', format, axisFormat }: BarsProps) {
  if (labels.length === 0) return <EmptyNote height={height} text={empty} />;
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
      yAxis={[{ ...(axisFormat ? { valueFormatter: axisFormat } : format ? withFormatter(format) : {}), width: 64 }]}
      series={barSeries({ values, label, color, format })}
    />
  );
}

export function SharePie(props: { data: Array<{ name: string; value: number }>; colors: string[]; height: number; empty: string; separator?: string }) {
  const total = props.data.reduce((s, d) => s + Math.abs(d.value), 0);
  if (props.data.length === 0 || total === 0) return <EmptyNote text={props.empty} />;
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

/** A line series of money: its marks shown when there is a single point, which has no line to draw. */
export function moneyLine(data: number[], extra: { label?: string; color: string; area?: boolean; showMark?: boolean }) {
  return { data, curve: 'monotoneX' as const, valueFormatter: moneyValue, ...extra, showMark: extra.showMark || data.length <= 1 };
}

export function MonthLine(props: { keys: string[]; values: number[]; color: string; height: number; empty: string }) {
  if (props.keys.length === 0) return <EmptyNote text={props.empty} />;
  return (
    <LineChart
      height={props.height}
      xAxis={[{ scaleType: 'point', data: props.keys, valueFormatter: (k: string) => k.split('-')[1] ?? k }]}
      yAxis={[{ valueFormatter: moneyAxis, width: 64 }]}
      series={[moneyLine(props.values, { color: props.color, showMark: true })]}
    />
  );
}

export function TwoSeriesArea(props: { labels: string[]; a: number[]; b: number[]; names: [string, string]; colors: [string, string]; height: number }) {
  return (
    <LineChart
      height={props.height}
      xAxis={[{ scaleType: 'point', data: props.labels }]}
      yAxis={[{ valueFormatter: moneyAxis, width: 64 }]}
      grid={{ horizontal: true }}
      series={[
        moneyLine(props.a, { label: props.names[0], color: props.colors[0], area: true }),
        moneyLine(props.b, { label: props.names[1], color: props.colors[1], area: true }),
      ]}
      sx={{ '& .MuiAreaElement-root': { fillOpacity: 0.3 } }}
    />
  );
}

export function TwoSeriesBars(props: { labels: string[]; a: number[]; b: number[]; names: [string, string]; colors: [string, string]; height: number }) {
  return (
    <BarChart
      height={props.height}
      // Names slanted at -45 degrees need the room of their slant below the bars (18 characters, a chart's
      // longest name); the axis' default height would cut them away.
      xAxis={[{ scaleType: 'band', data: props.labels, tickLabelStyle: { angle: -45, textAnchor: 'end', fontSize: 11 }, height: 84 }]}
      yAxis={[{ valueFormatter: moneyAxis, width: 64 }]}
      series={[
        { data: props.a, label: props.names[0], color: props.colors[0], valueFormatter: moneyValue },
        { data: props.b, label: props.names[1], color: props.colors[1], valueFormatter: moneyValue },
      ]}
    />
  );
}
