import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Grid from '@mui/material/Grid';
import Typography from '@mui/material/Typography';
import { BarChart } from '@mui/x-charts/BarChart';
import { PieChart } from '@mui/x-charts/PieChart';
import { formatWholeMoney } from '@/platform/formats';
import { STAGES } from './crmModel';

function ChartCard({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%' }}>
      <Typography variant="subtitle1" fontWeight={700} gutterBottom>
        {title}
      </Typography>
      <Box sx={{ height: 260, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>{children}</Box>
    </Card>
  );
}

/** The charts over every deal: deals per stage (of the six) and the first 8 client groups' pipelines. */
export function CrmOverview({ byStage, top }: { byStage: Record<string, number>; top: Array<{ company: string; pipeline: number }> }) {
  const slices = STAGES.map((s) => ({ ...s, count: byStage[s.id] ?? 0 })).filter((s) => s.count > 0);
  return (
    <Grid container spacing={2}>
      <Grid size={{ xs: 12, md: 5 }}>
        <ChartCard title="Deals by stage">
          {slices.length === 0 ? (
            <Typography color="text.secondary">No deals yet — add a deal to your pipeline.</Typography>
          ) : (
            <PieChart height={260}
              series={[{ innerRadius: 50, paddingAngle: 2, data: slices.map((s) => ({ id: s.id, value: s.count, label: s.label, color: s.colour })) }]}
              slotProps={{ legend: { direction: 'horizontal', position: { vertical: 'bottom', horizontal: 'center' } } }} />
          )}
        </ChartCard>
      </Grid>
      <Grid size={{ xs: 12, md: 7 }}>
        <ChartCard title="Pipeline by client">
          {top.length === 0 ? (
            <Typography color="text.secondary">Add contacts with companies to see client pipeline.</Typography>
          ) : (
            <BarChart height={260} hideLegend borderRadius={6}
              xAxis={[{ scaleType: 'band', data: top.map((g) => g.company) }]}
              yAxis={[{ valueFormatter: (v: number) => formatWholeMoney(v), width: 80 }]}
              series={[{ data: top.map((g) => g.pipeline), label: 'Pipeline value', color: 'rgba(10, 167, 117, 0.75)',
                valueFormatter: (v) => formatWholeMoney(v) }]} />
          )}
        </ChartCard>
      </Grid>
    </Grid>
  );
}
