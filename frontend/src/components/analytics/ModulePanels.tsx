// The finance, inventory-and-sales and people panels with their tabs, and
// the "Attention needed" list. Five calls at once (the overview the
// headline cards asked for, when given); the panels show once all have
// settled, each failed one leaving its source empty.
import { useEffect, useState } from 'react';
import { Link as RouterLink } from 'react-router';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import CircularProgress from '@mui/material/CircularProgress';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Typography from '@mui/material/Typography';
import ArrowForwardRounded from '@mui/icons-material/ArrowForwardRounded';
import CheckCircleRounded from '@mui/icons-material/CheckCircleRounded';
import ErrorRounded from '@mui/icons-material/ErrorRounded';
import InfoRounded from '@mui/icons-material/InfoRounded';
import InsightsRounded from '@mui/icons-material/InsightsRounded';
import TrendingUpRounded from '@mui/icons-material/TrendingUpRounded';
import WarningRounded from '@mui/icons-material/WarningRounded';
import {
  getFinanceAnalytics,
  getHRAnalytics,
  getInventoryAndPOSAnalytics,
  getOverviewAnalytics,
} from '@/platform/services/analytics';
import { getFinancialSummary } from '@/platform/services/finance';
import { buildAlerts, buildPanels, type Alert, type Metric, type Panel, type PanelSources, type Severity, type Tone } from './dashboardFigures';
import type { OverviewRequest } from './HeadlineStrip';
import { settledData } from './replies';
import { TabStrip, readableOn, Meter } from '@/kit';

const TONE: Record<Tone, string> = { safe: '#2e7d32', warning: '#ed6c02', danger: '#d32f2f', neutral: '#757575' };
const SEVERITY: Record<Severity, string> = { critical: '#d32f2f', warning: '#ed6c02', neutral: '#757575', success: '#2e7d32' };
const SEVERITY_ICON: Record<Severity, typeof ErrorRounded> = {
  critical: ErrorRounded, warning: WarningRounded, neutral: InfoRounded, success: TrendingUpRounded,
};

function MetricTile({ m }: { m: Metric }) {
  return (
    <Box sx={{ p: 1.5, borderRadius: 2, border: 1, borderColor: 'divider', minWidth: 0 }}>
      <Stack direction="row" spacing={1} alignItems="center" sx={{ color: readableOn(TONE[m.tone]), mb: 0.5 }}>
        <InsightsRounded fontSize="small" />
        <Typography variant="caption" sx={{ fontWeight: 600, minWidth: 0, overflowWrap: 'break-word' }}>{m.label}</Typography>
      </Stack>
      <Typography variant="h6" sx={{ fontWeight: 700, wordBreak: 'break-word' }}>{m.value}</Typography>
      {m.hint && <Typography variant="caption" color="text.secondary">{m.hint}</Typography>}
      {m.progress !== undefined && (
        <Box sx={{ mt: 1 }}>
          <Meter value={m.progress} label={m.label}
            sx={{ height: 6, borderRadius: 3, '& .MuiLinearProgress-bar': { bgcolor: TONE[m.tone] } }} />
          {m.progressLabel && <Typography variant="caption" color="text.secondary">{m.progressLabel}</Typography>}
        </Box>
      )}
    </Box>
  );
}

function PanelCard({ panel, tab, onTab }: { panel: Panel; tab: string; onTab: (key: string) => void }) {
  const selected = panel.tabs.find((t) => t.key === tab) ?? panel.tabs[0];
  return (
    <Card variant="outlined" sx={{ p: 2, borderRadius: 3, minWidth: 0 }} data-testid={`panel-${panel.key}`}>
      <Stack direction="row" justifyContent="space-between" alignItems="flex-start" spacing={1}>
        <Box sx={{ minWidth: 0 }}>
          <Typography variant="h6" sx={{ fontWeight: 700 }}>{panel.title}</Typography>
          <Typography variant="body2" color="text.secondary">{panel.subtitle}</Typography>
        </Box>
        <Chip label="Live" size="small" color="success" />
      </Stack>
      <TabStrip value={selected.key} onChange={(v: string) => onTab(v)} sx={{ my: 1 }}>
        {panel.tabs.map((t) => <Tab key={t.key} value={t.key} label={t.label} />)}
      </TabStrip>
      {selected.metrics.length === 0 ? (
        <Typography variant="body2" color="text.secondary">No data in this view yet.</Typography>
      ) : (
        <Box sx={{ display: 'grid', gap: 1.5, gridTemplateColumns: 'repeat(2, minmax(0, 1fr))' }}>
          {selected.metrics.map((m) => <MetricTile key={m.label} m={m} />)}
        </Box>
      )}
    </Card>
  );
}

function AlertRow({ alert }: { alert: Alert }) {
  const Icon = SEVERITY_ICON[alert.severity];
  return (
    <Box component={RouterLink} to={alert.to} data-testid={`alert-${alert.key}`}
      sx={{ display: 'flex', gap: 1.5, alignItems: 'center', p: 1.25, borderRadius: 2, textDecoration: 'none', color: 'inherit',
        border: 1, borderColor: 'divider', '&:hover': { bgcolor: 'action.hover' } }}>
      <Icon sx={{ color: SEVERITY[alert.severity] }} />
      <Box sx={{ flex: 1, minWidth: 0 }}>
        <Typography variant="body2" sx={{ fontWeight: 700 }}>{alert.title}</Typography>
        <Typography variant="caption" color="text.secondary">{alert.detail}</Typography>
      </Box>
      <ArrowForwardRounded fontSize="small" color="action" />
    </Box>
  );
}

function AttentionPanel({ alerts }: { alerts: Alert[] }) {
  return (
    <Card variant="outlined" sx={{ p: 2, borderRadius: 3, minWidth: 0 }} data-testid="panel-attention">
      <Typography variant="h6" sx={{ fontWeight: 700 }}>Attention needed</Typography>
      <Typography variant="body2" color="text.secondary" sx={{ mb: 1.5 }}>Stock, receivables, and finance flags across modules</Typography>
      {alerts.length === 0 ? (
        <Stack alignItems="center" spacing={1} sx={{ py: 3, textAlign: 'center' }}>
          <CheckCircleRounded color="success" fontSize="large" />
          <Typography sx={{ fontWeight: 700 }}>All clear</Typography>
          <Typography variant="body2" color="text.secondary">No overdue invoices, stock emergencies, or pending approvals right now.</Typography>
        </Stack>
      ) : (
        <Stack spacing={1}>{alerts.map((a) => <AlertRow key={a.key} alert={a} />)}</Stack>
      )}
    </Card>
  );
}

const COLUMNS = { display: 'grid', gap: 2, alignItems: 'start', gridTemplateColumns: { xs: 'minmax(0, 1fr)', md: 'repeat(2, minmax(0, 1fr))', xl: 'repeat(4, minmax(0, 1fr))' } };
const FIRST_TABS: Record<Panel['key'], string> = { finance: 'revenue', inventory: 'inventory', people: 'employees' };

/** Which panels the member may see: each is asked for only then. */
export interface PanelRights {
  money: boolean;
  stock: boolean;
  takings: boolean;
  people: boolean;
}
const EVERY_PANEL: PanelRights = { money: true, stock: true, takings: true, people: true };

export function ModulePanels({ sees = EVERY_PANEL, overview }: { sees?: PanelRights; overview?: OverviewRequest }) {
  const { money, stock: seesStock, takings, people: seesPeople } = sees;
  const [sources, setSources] = useState<PanelSources | null>(null);
  const [tabs, setTabs] = useState<Record<string, string>>(FIRST_TABS);
  useEffect(() => {
    let live = true;
    // Each panel's figures are asked for only by those who may see them.
    const none = Promise.resolve(null);
    Promise.allSettled([
      money ? getFinanceAnalytics() : none, seesPeople ? getHRAnalytics() : none, seesStock ? getInventoryAndPOSAnalytics() : none,
      money ? getFinancialSummary() : none, overview ?? getOverviewAnalytics(),
    ]).then(([finance, people, stock, summary, overview]) => {
      if (!live) return;
      setSources({ finance: settledData(finance), people: settledData(people), stock: settledData(stock),
        summary: settledData(summary), overview: settledData(overview), money, takings });
    });
    return () => {
      live = false;
    };
  }, [money, seesPeople, seesStock, takings, overview]);
  if (!sources)
    return (
      <Box sx={COLUMNS} data-testid="panels-loading">
        {Array.from({ length: 4 }, (_, i) => (
          <Card key={i} variant="outlined" sx={{ p: 2, borderRadius: 3, minHeight: 180, display: 'grid', placeItems: 'center' }}>
            <CircularProgress size={28} />
          </Card>
        ))}
      </Box>
    );
  const panels = buildPanels(sources);
  if (panels.length === 0)
    return <Typography color="text.secondary">Module analytics will appear once your organisation has activity.</Typography>;
  return (
    <Box sx={COLUMNS}>
      {panels.map((p) => <PanelCard key={p.key} panel={p} tab={tabs[p.key]} onTab={(t) => setTabs((s) => ({ ...s, [p.key]: t }))} />)}
      <AttentionPanel alerts={buildAlerts(sources)} />
    </Box>
  );
}
