// The four tabs of the audit page.

import { useMemo, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Grid from '@mui/material/Grid';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import { useTheme } from '@mui/material/styles';
import CheckIcon from '@mui/icons-material/CheckCircleOutline';
import DownloadIcon from '@mui/icons-material/Download';
import ReceiptIcon from '@mui/icons-material/ReceiptLongOutlined';
import { Gauge } from '@mui/x-charts/Gauge';
import { LineChart } from '@mui/x-charts/LineChart';
import { PieChart } from '@mui/x-charts/PieChart';
import { downloadCsv, todayUtc } from '@/platform/files';
import { formatMoneyAbs, localeText } from '@/platform/formats';
import { TableFrame, usePaging, readableOn, tintOverWhite, Meter } from '@/kit';
import {
  SEVERITIES, SEVERITY_COLOURS, SOURCE_LABELS, STATUS_COLOURS, filterEvents, trailCsv, type AuditDashboard, type AuditEvent, type Severity,
  type Source,
} from './auditModel';

const cap = (s: string) => s.charAt(0).toUpperCase() + s.slice(1);
const when = (d: Date) => localeText(d);

/** A chip tinted with a colour, its text in the shade of it that reads on the tint. */
function TintChip({ label, colour }: { label: string; colour: string }) {
  return <Chip size="small" label={label} sx={{ bgcolor: `${colour}1f`, color: readableOn(colour, tintOverWhite(colour, 0x1f / 255)), fontWeight: 600 }} />;
}

const SeverityChip = ({ severity }: { severity: Severity }) => <TintChip label={cap(severity)} colour={SEVERITY_COLOURS[severity]} />;

function Section({ title, line, children }: { title: string; line?: string; children: React.ReactNode }) {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%' }}>
      <Typography fontWeight={700}>{title}</Typography>
      {line && <Typography variant="body2" color="text.secondary">{line}</Typography>}
      <Box sx={{ mt: 1 }}>{children}</Box>
    </Card>
  );
}

export function OverviewTab({ d }: { d: AuditDashboard }) {
  const theme = useTheme();
  const score = d.stats.complianceScore;
  const ring = score >= 80 ? theme.palette.success.main : score >= 55 ? theme.palette.warning.main : theme.palette.error.main;
  const palette = [theme.palette.primary.main, theme.palette.secondary.main, theme.palette.success.main, theme.palette.warning.main, theme.palette.info.main, '#7e57c2'];
  const issues = d.compliance.filter((c) => c.status === 'warn' || c.status === 'fail').slice(0, 2);
  return (
    <Grid container spacing={2}>
      <Grid size={{ xs: 12, lg: 8 }}>
        <Section title="Activity pulse — last 14 days" line="Combined events from audit logs, inventory, payroll, and finance.">
          <LineChart height={240} hideLegend
            xAxis={[{ scaleType: 'point', data: d.activityByDay.map((x) => x.label) }]}
            yAxis={[{ tickMinStep: 1, width: 40 }]}
            series={[{ data: d.activityByDay.map((x) => x.count), label: 'Events', area: true, showMark: false, color: theme.palette.primary.main }]}
            sx={{ '& .MuiAreaElement-root': { fillOpacity: 0.25 } }} />
        </Section>
      </Grid>
      <Grid size={{ xs: 12, lg: 4 }}>
        <Section title="Compliance health">
          <Stack alignItems="center" spacing={1}>
            <Box sx={{ position: 'relative', width: 120, height: 120 }}>
              <Gauge width={120} height={120} value={score} innerRadius="78%" text=""
                sx={{ '& .MuiGauge-valueArc': { fill: ring } }} />
              <Stack sx={{ position: 'absolute', inset: 0 }} alignItems="center" justifyContent="center">
                <Typography variant="h6" fontWeight={700}>{score}%</Typography>
                <Typography variant="caption" color="text.secondary">health</Typography>
              </Stack>
            </Box>
            <Typography variant="body2" textAlign="center">
              {d.stats.openIssues === 0 ? 'All checks passing — no open governance issues.' : `${d.stats.openIssues} item(s) need attention.`}
            </Typography>
            {issues.map((c) => (
              <Box key={c.id} sx={{ width: '100%' }}>
                <Typography variant="body2" fontWeight={700} sx={{ color: readableOn(STATUS_COLOURS[c.status]) }}>{c.title}</Typography>
                <Typography variant="caption" color="text.secondary">{c.detail}</Typography>
              </Box>
            ))}
          </Stack>
        </Section>
      </Grid>
      <Grid size={{ xs: 12, md: 5 }}>
        <Section title="Events by domain">
          {d.events.length === 0 ? <Typography color="text.secondary">No categorized activity yet.</Typography> : (
            <Stack direction={{ xs: 'column', sm: 'row' }} alignItems="center" spacing={1}>
              <PieChart width={170} height={170} hideLegend
                series={[{ innerRadius: 48, outerRadius: 72, paddingAngle: 3,
                  data: d.categoryBreakdown.map((c, i) => ({ id: c.category, value: c.count, label: c.category, color: palette[i % palette.length] })) }]} />
              <Stack spacing={0.5}>
                {d.categoryBreakdown.slice(0, 5).map((c, i) => (
                  <Stack key={c.category} direction="row" spacing={1} alignItems="center">
                    <Box sx={{ width: 10, height: 10, borderRadius: '50%', bgcolor: palette[i % palette.length] }} />
                    <Typography variant="body2">{c.category}</Typography>
                    <Typography variant="body2" fontWeight={700}>{c.count}</Typography>
                  </Stack>
                ))}
              </Stack>
            </Stack>
          )}
        </Section>
      </Grid>
      <Grid size={{ xs: 12, md: 7 }}>
        <Section title="Recent activity">
          {d.events.length === 0 ? <Typography color="text.secondary">Activity will appear here as your team works across modules.</Typography> : (
            <Stack spacing={1.5}>
              {d.events.slice(0, 8).map((e) => (
                <Stack key={e.id} direction="row" spacing={1.5}>
                  <Box sx={{ width: 10, height: 10, mt: 0.75, borderRadius: '50%', flexShrink: 0, bgcolor: SEVERITY_COLOURS[e.severity] }} />
                  <Box sx={{ minWidth: 0 }}>
                    <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap>
                      <Typography variant="body2" fontWeight={700}>{e.action}</Typography>
                      <Chip size="small" variant="outlined" label={SOURCE_LABELS[e.source]} />
                      <SeverityChip severity={e.severity} />
                    </Stack>
                    <Typography variant="caption" color="text.secondary">{when(e.timestamp)} · {e.actor}</Typography>
                    <Typography variant="body2" sx={{ overflowWrap: 'anywhere' }}>{e.summary}</Typography>
                  </Box>
                </Stack>
              ))}
            </Stack>
          )}
        </Section>
      </Grid>
    </Grid>
  );
}

/** How many of the newest matching events the trail lists; the CSV holds them all. */
const TRAIL_LIMIT = 100;

export function TrailTab({ events }: { events: AuditEvent[] }) {
  const [search, setSearch] = useState('');
  const [severity, setSeverity] = useState('all');
  const [source, setSource] = useState('all');
  const rows = useMemo(() => filterEvents(events, { search, severity, source }), [events, search, severity, source]);
  const first = useMemo(() => rows.slice(0, TRAIL_LIMIT), [rows]);
  // The first events are paged so a tab switch mounts one page of rows, each with its chips and tooltip.
  const { shown, pager } = usePaging(first, { resetKey: `${search}|${severity}|${source}`, testId: 'audit-trail-pager' });
  return (
    <Stack spacing={2}>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2}>
        <TextField size="small" fullWidth placeholder="Search action, actor, summary…" value={search} onChange={(e) => setSearch(e.target.value)} />
        <TextField select size="small" label="Severity" value={severity} onChange={(e) => setSeverity(e.target.value)} sx={{ minWidth: 150 }}>
          <MenuItem value="all">All</MenuItem>
          {SEVERITIES.map((s) => <MenuItem key={s} value={s}>{cap(s)}</MenuItem>)}
        </TextField>
        <TextField select size="small" label="Source" value={source} onChange={(e) => setSource(e.target.value)} sx={{ minWidth: 160 }}>
          <MenuItem value="all">All sources</MenuItem>
          {(Object.keys(SOURCE_LABELS) as Source[]).map((s) => <MenuItem key={s} value={s}>{SOURCE_LABELS[s]}</MenuItem>)}
        </TextField>
        <Button variant="outlined" startIcon={<DownloadIcon />} disabled={rows.length === 0} sx={{ flexShrink: 0 }}
          onClick={() => downloadCsv(trailCsv(rows), `audit-trail-${todayUtc()}.csv`, 'text/csv;charset=utf-8;')}>
          Export CSV
        </Button>
      </Stack>
      <TableFrame>
        <Table size="small">
          <TableHead>
            <TableRow>{['When', 'Action', 'Actor', 'Domain', 'Source', 'Severity', 'Summary'].map((h) => <TableCell key={h} sx={{ fontWeight: 700 }}>{h}</TableCell>)}</TableRow>
          </TableHead>
          <TableBody>
            {rows.length === 0 && <TableRow><TableCell colSpan={7} align="center" sx={{ py: 4, color: 'text.secondary' }}>No events match your filters.</TableCell></TableRow>}
            {shown.map((e) => (
              <TableRow key={e.id} hover>
                <TableCell sx={{ whiteSpace: 'nowrap' }}>{when(e.timestamp)}</TableCell>
                <TableCell sx={{ fontWeight: 700 }}>{e.action}</TableCell>
                <TableCell>{e.actor}</TableCell>
                <TableCell><Chip size="small" variant="outlined" label={e.category} /></TableCell>
                <TableCell>{SOURCE_LABELS[e.source]}</TableCell>
                <TableCell><SeverityChip severity={e.severity} /></TableCell>
                <TableCell sx={{ maxWidth: 280 }}>
                  <Tooltip title={e.details ?? e.summary}><Typography variant="body2" sx={{ overflowWrap: 'anywhere' }}>{e.summary}</Typography></Tooltip>
                </TableCell>
              </TableRow>
            ))}
          </TableBody>
        </Table>
      </TableFrame>
      {pager}
      {rows.length > TRAIL_LIMIT && (
        <Typography variant="body2" color="text.secondary">Showing first {TRAIL_LIMIT} of {rows.length} events. Export CSV for the full filtered set.</Typography>
      )}
    </Stack>
  );
}

export function ComplianceTab({ d }: { d: AuditDashboard }) {
  return (
    <Grid container spacing={2}>
      {d.compliance.map((c) => {
        const colour = STATUS_COLOURS[c.status];
        return (
          <Grid key={c.id} size={{ xs: 12, md: 6 }}>
            <Card variant="outlined" sx={{ p: 2, borderLeft: `4px solid ${colour}`, height: '100%' }}>
              <Stack direction="row" justifyContent="space-between" spacing={1} alignItems="flex-start">
                <Box>
                  <Typography fontWeight={700}>{c.title}</Typography>
                  <Typography variant="caption" color="text.secondary">{c.domain}</Typography>
                </Box>
                <TintChip label={cap(c.status)} colour={colour} />
              </Stack>
              <Typography variant="body2" sx={{ my: 1 }}>{c.detail}</Typography>
              {c.recommendation && (
                <Box sx={{ p: 1, borderRadius: 1, bgcolor: 'action.hover', mb: 1 }}>
                  <Typography variant="caption" fontWeight={700} component="div">Recommended action</Typography>
                  <Typography variant="caption">{c.recommendation}</Typography>
                </Box>
              )}
              <Stack direction="row" spacing={1} alignItems="center">
                <Meter label={`${c.title} score`} value={c.score} sx={{ flexGrow: 1, height: 6, borderRadius: 3, '& .MuiLinearProgress-bar': { bgcolor: colour } }} />
                <Typography variant="caption">{c.score}%</Typography>
              </Stack>
            </Card>
          </Grid>
        );
      })}
    </Grid>
  );
}

export function PayrollTab({ d }: { d: AuditDashboard }) {
  if (d.payrollFilings.length === 0) return (
    <Stack alignItems="center" spacing={1} sx={{ py: 6, textAlign: 'center' }}>
      <ReceiptIcon sx={{ fontSize: 56, color: 'text.disabled' }} />
      <Typography fontWeight={700}>No payroll filings on record</Typography>
      <Typography color="text.secondary">Process payroll in Finance → Payroll to build a verifiable compensation trail for audits.</Typography>
    </Stack>
  );
  return (
    <Grid container spacing={2}>
      {d.payrollFilings.map((f) => (
        <Grid key={f.id} size={{ xs: 12, md: 6, lg: 4 }}>
          <Card variant="outlined" sx={{ p: 2 }}>
            <Stack direction="row" justifyContent="space-between" alignItems="flex-start">
              <Box>
                <Typography variant="caption" color="text.secondary">Pay period</Typography>
                <Typography fontWeight={700}>{f.period}</Typography>
              </Box>
              <Chip size="small" variant="outlined" color="success" icon={<CheckIcon />} label="On file" />
            </Stack>
            {[['Records', String(f.recordCount)], ['Net disbursed', formatMoneyAbs(f.totalNet)], ['Tax withheld', formatMoneyAbs(f.totalTax)]].map(([k, v]) => (
              <Stack key={k} direction="row" justifyContent="space-between" sx={{ mt: 1 }}>
                <Typography variant="body2" color="text.secondary">{k}</Typography>
                <Typography variant="body2" fontWeight={600}>{v}</Typography>
              </Stack>
            ))}
            {f.lastUpdated && <Typography variant="caption" color="text.secondary">Last updated {f.lastUpdated.toLocaleDateString()}</Typography>}
          </Card>
        </Grid>
      ))}
    </Grid>
  );
}
