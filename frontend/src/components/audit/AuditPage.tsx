// The audit and compliance page: one load from several modules, merged into
// an activity feed, compliance checks and payroll filings.

import { startTransition, useCallback, useEffect, useState } from 'react';
import Badge from '@mui/material/Badge';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Grid from '@mui/material/Grid';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Typography from '@mui/material/Typography';
import { keyframes } from '@mui/material/styles';
import ErrorIcon from '@mui/icons-material/ErrorOutline';
import EventIcon from '@mui/icons-material/EventNote';
import PriorityIcon from '@mui/icons-material/PriorityHigh';
import RefreshIcon from '@mui/icons-material/Refresh';
import ShieldIcon from '@mui/icons-material/ShieldOutlined';
import VerifiedIcon from '@mui/icons-material/VerifiedUserOutlined';
import ListIcon from '@mui/icons-material/ListAlt';
import { audit, finance, inventory, payroll, users } from '@/platform/services';
import { useOrg } from '@/platform/session';
import { buildDashboard, filingsOf, listOrEmpty, PAYROLL_SHOWN, PENDING_SHOWN, type AuditDashboard } from './auditModel';
import { ComplianceTab, OverviewTab, PayrollTab, TrailTab } from './AuditTabs';
import { Spinner, attention, TabStrip, IconAction, ErrorDetails } from '@/kit';
import { docsOf, numOf } from '@/platform/bridge/replies';
import { useCurrentModuleAccess } from '@/platform/session/access';

type Reply = { success?: boolean; data?: unknown; error?: string };
const NOT_SENT: Reply = { success: false };
const pulse = keyframes`0%,100% { box-shadow: 0 0 0 0 rgba(237,108,2,0); } 50% { box-shadow: 0 0 14px 2px rgba(237,108,2,0.45); }`;

// A module this build does not carry reads as no data rather than failing
// the whole page.
const missingCommand = (e: unknown) => typeof e === 'string' && /^Command \S+ not found$/.test(e);

/** The data of a successful reply as a record (empty otherwise). */
const dataRecord = (r: Reply): Record<string, unknown> =>
  r.success && r.data && typeof r.data === 'object' ? (r.data as Record<string, unknown>) : {};

// A source the member may not read (the company's money needs finance) is
// not asked for.
async function loadDashboard(orgId: string, mayRun: (command: string) => boolean): Promise<AuditDashboard> {
  const soft = (p: Promise<Reply>) => p.catch(() => NOT_SENT);
  const unlessMissing = (p: Promise<Reply>) => p.catch((e) => { if (missingCommand(e)) return NOT_SENT; throw e; });
  const [logs, members, records, movements, summary, expenses] = await Promise.all([
    orgId ? audit.getAuditLogsByOrg(orgId, 150) : NOT_SENT,
    users.usersCommands.getMembers({}),
    orgId ? unlessMissing(payroll.getPayrollFilingsByOrg(orgId, PAYROLL_SHOWN)) : NOT_SENT,
    inventory.getStockMovements({ limit: 80 }),
    mayRun('finance_get_financial_summary_cmd') ? soft(finance.financeCommands.getFinancialSummary({ input: orgId ? { orgId } : {} })) : NOT_SENT,
    orgId && mayRun('finance_get_pending_expenses_cmd') ? soft(finance.getPendingExpenses(orgId, PENDING_SHOWN)) : NOT_SENT,
  ]);
  // A trail that cannot be read is told, never counted as no activity.
  const trail = logs as Reply;
  if (trail !== NOT_SENT && trail.success === false) throw new Error(trail.error || 'The audit trail could not be read');
  const pay = dataRecord(records as Reply);
  const pending = dataRecord(expenses as Reply);
  return buildDashboard({
    orgId, logs: listOrEmpty(logs as Reply), members: listOrEmpty(members as Reply),
    payroll: docsOf(pay.rows), payrollCount: numOf(pay.total), filings: filingsOf(docsOf(pay.filings)),
    movements: listOrEmpty(movements as Reply), pendingExpenses: docsOf(pending.rows), pendingCount: numOf(pending.total),
    overdueInvoices: numOf(dataRecord(summary as Reply).overdueInvoices),
  });
}

function StatCard({ label, value, icon, pulsing }: { label: string; value: string; icon: React.ReactNode; pulsing?: boolean }) {
  return (
    <Card variant="outlined" sx={{ p: 2, animation: pulsing ? attention(pulse) : undefined }}>
      <Stack direction="row" spacing={1.5} alignItems="center">
        <Box sx={{ color: 'primary.main', display: 'flex' }}>{icon}</Box>
        <Box>
          <Typography variant="caption" color="text.secondary">{label}</Typography>
          <Typography variant="h6" fontWeight={700}>{value}</Typography>
        </Box>
      </Stack>
    </Card>
  );
}

const badge = (label: string, n: number) => (
  <Badge color="primary" badgeContent={n > 0 ? n : undefined} max={999} sx={{ pr: n > 0 ? 2.5 : 0, '& .MuiBadge-badge': { right: 4 } }}>{label}</Badge>
);

export function AuditPage() {
  const { orgId = '' } = useOrg();
  const { mayRun } = useCurrentModuleAccess();
  const [tab, setTab] = useState(0);
  const [loading, setLoading] = useState(true);
  const [dash, setDash] = useState<AuditDashboard | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  const load = useCallback(async () => {
    setLoading(true);
    let next: AuditDashboard | null = null;
    let error: string | null = null;
    try {
      next = await loadDashboard(orgId, mayRun);
    } catch (e) {
      error = e instanceof Error ? e.message : String(e);
    }
    // The dashboard's charts and lists render in slices that leave the window free to paint.
    startTransition(() => {
      setDash(next);
      setFailed(error);
      setLoading(false);
    });
  }, [orgId, mayRun]);
  useEffect(() => { void load(); }, [load]);
  const st = dash?.stats;
  const show = (v: number | undefined, suffix = '') => (v === undefined ? '—' : `${v}${suffix}`);
  return (
    <Stack spacing={2} sx={{ minWidth: 0 }}>
      <Card variant="outlined" sx={{ p: { xs: 2, md: 3 } }}>
        <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} justifyContent="space-between" alignItems={{ md: 'center' }}>
          <Stack direction="row" spacing={2} alignItems="center">
            <Box sx={{ width: 48, height: 48, borderRadius: 2, bgcolor: 'rgba(10,167,117,0.12)', color: 'primary.main', display: 'grid', placeItems: 'center', flexShrink: 0 }}>
              <ShieldIcon />
            </Box>
            <Box>
              <Typography variant="overline" color="text.secondary">Governance & traceability</Typography>
              <Typography variant="h5" component="h1" fontWeight={700}>Audit & Compliance</Typography>
              <Typography color="text.secondary">Live activity from your ERP modules, automated compliance checks, and exportable audit trails.</Typography>
            </Box>
          </Stack>
          {dash && (
            <Stack direction="row" spacing={1} flexShrink={0}>
              <Chip variant="outlined" label={`${dash.stats.memberCount} team members`} />
              <Chip variant="outlined" label={`${dash.stats.totalEvents} total events`} />
            </Stack>
          )}
        </Stack>
      </Card>
      <Grid container spacing={2}>
        <Grid size={{ xs: 6, md: 3 }}><StatCard label="Events (7d)" value={show(st?.eventsLast7Days)} icon={<EventIcon />} /></Grid>
        <Grid size={{ xs: 6, md: 3 }}><StatCard label="Compliance" value={show(st?.complianceScore, '%')} icon={<VerifiedIcon />} pulsing={(st?.openIssues ?? 0) > 0} /></Grid>
        <Grid size={{ xs: 6, md: 3 }}><StatCard label="High priority" value={show(st?.criticalCount)} icon={<PriorityIcon />} pulsing={(st?.criticalCount ?? 0) > 0} /></Grid>
        <Grid size={{ xs: 6, md: 3 }}><StatCard label="Audit logs" value={show(st?.auditLogCount)} icon={<ListIcon />} /></Grid>
      </Grid>
      <Stack direction="row" justifyContent="flex-end">
        <IconAction title="Refresh data" onClick={() => void load()} disabled={loading}><RefreshIcon /></IconAction>
      </Stack>
      <Card variant="outlined" sx={{ p: { xs: 1.5, md: 2 }, minHeight: 400 }}>
        <TabStrip value={tab} onChange={(v) => startTransition(() => setTab(v))} sx={{ mb: 2 }}>
          <Tab label="Overview" />
          <Tab label={badge('Activity trail', st?.totalEvents ?? 0)} />
          <Tab label={badge('Compliance', st?.openIssues ?? 0)} />
          <Tab label={badge('Payroll filings', dash?.payrollFilings.length ?? 0)} />
        </TabStrip>
        {loading ? <Spinner text="Gathering audit data across modules…" /> : !dash ? (
          <Stack alignItems="center" spacing={2} sx={{ py: 8 }}>
            <ErrorIcon color="error" sx={{ fontSize: 48 }} />
            <Typography>Unable to load audit data. Try refreshing.</Typography>
            {failed && <ErrorDetails original={failed} />}
            <Button variant="outlined" onClick={() => void load()}>Retry</Button>
          </Stack>
        ) : (
          <>
            {tab === 0 && <OverviewTab d={dash} />}
            {tab === 1 && <TrailTab events={dash.events} />}
            {tab === 2 && <ComplianceTab d={dash} />}
            {tab === 3 && <PayrollTab d={dash} />}
          </>
        )}
      </Card>
    </Stack>
  );
}
