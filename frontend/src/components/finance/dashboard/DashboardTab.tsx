// Cash-flow overview of a chosen period.
import { startTransition, useCallback, useEffect, useMemo, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Chip from '@mui/material/Chip';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import LinearProgress from '@mui/material/LinearProgress';
import Stack from '@mui/material/Stack';
import ToggleButton from '@mui/material/ToggleButton';
import ToggleButtonGroup from '@mui/material/ToggleButtonGroup';
import Typography from '@mui/material/Typography';
import RefreshRounded from '@mui/icons-material/RefreshRounded';
import * as finance from '@/platform/services/finance';
import { tail } from '../dates';
import { localeDate, localeText } from '@/platform/formats';
import { formatMoney, formatMoneyAbs, toAmount } from '@/platform/formats';
import { useOrg } from '@/platform/session';
import { changeText, healthScore, periodBounds, priorBounds, profitMargin, type Period } from './dashboardRules';
import { SharePie, TwoSeriesArea, DateField, FigureRow, Spinner, ChartCard, FigureCard, type Tone, IconAction } from '@/kit';
import { listOrNull, type Rec } from '@/platform/bridge/replies';

const dateText = (d: Date) => localeText(d, 'en-US', { month: 'short', day: 'numeric', year: 'numeric' }, 'date');
// Until the first digest comes: no categories, rows or pending expenses.
const NO_DIGEST: finance.DashboardDigest = { categories: [], pendingExpenses: 0, recentInvoices: [], recentExpenses: [] };
const statusColor = { critical: 'error', 'needs attention': 'warning', good: 'success', excellent: 'success', unknown: 'default', nothing: 'default' } as const;

export default function DashboardTab() {
  const { orgId, userKey } = useOrg();
  const [period, setPeriod] = useState<Period>('month');
  const [custom, setCustom] = useState<{ start: Date | null; end: Date | null }>({ start: null, end: null });
  const [dialog, setDialog] = useState(false);
  const [draft, setDraft] = useState<{ start: string; end: string }>({ start: '', end: '' });
  const [summary, setSummary] = useState<Rec | null>(null);
  const [prior, setPrior] = useState<Rec | null>(null);
  const [digest, setDigest] = useState<finance.DashboardDigest>(NO_DIGEST);
  const [trends, setTrends] = useState<Rec[]>([]);
  const [loading, setLoading] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const bounds = useMemo(() => periodBounds(period, new Date(), custom), [period, custom]);

  const load = useCallback(
    async (byButton = false) => {
      if (!orgId) return;
      if (byButton) setRefreshing(true);
      else setLoading(true);
      const { start, end } = bounds;
      const before = start && end ? priorBounds(start, end) : null;
      try {
        const [s, p, dg, tr] = await Promise.all([
          finance.getFinancialSummary(orgId, start, end),
          before ? finance.getFinancialSummary(orgId, before.start, before.end) : Promise.resolve({ success: true as const }),
          finance.getDashboardDigest(orgId, start, end),
          finance.getFinanceMonthlyTrends(orgId, 6),
        ]);
        // Drawn as a transition: the charts and cards render in slices that leave the window free to paint.
        startTransition(() => {
          if (s.success) setSummary((s.data as Rec) ?? null);
          if (p.success) setPrior(('data' in p ? (p.data as Rec) : null) ?? null);
          if (dg.success && dg.data) setDigest(dg.data);
          setTrends((old) => listOrNull(tr) ?? old);
        });
      } catch (err) {
        console.error('Error loading dashboard data:', err);
      } finally {
        startTransition(() => {
          setLoading(false);
          setRefreshing(false);
        });
      }
    },
    [orgId, bounds],
  );

  useEffect(() => {
    void load();
  }, [load, userKey]);

  if (loading) return <Spinner testId="finance-loading" text="Loading financial data..." />;

  const health = healthScore(summary);
  const revenue = toAmount(summary?.totalRevenue);
  const net = toAmount(summary?.netIncome);
  const overdue = toAmount(summary?.overdueInvoices);
  const pos = toAmount(summary?.posRevenue);
  // A period without bounds (a custom range not yet chosen) has no prior period to compare with.
  const against = (key: string) => (bounds.start && bounds.end ? `${changeText(summary?.[key], prior?.[key])} vs prior period` : 'No prior period');
  const revChange = against('totalRevenue');
  const nothing = health.status === 'nothing';
  const { categories, recentInvoices, recentExpenses } = digest;
  const bad = draft.start && draft.end && draft.start > draft.end;
  const headline: Array<{ title: string; value: string; caption: string; tone: Tone }> = [
    {
      title: 'Total Revenue',
      value: formatMoneyAbs(revenue),
      caption: pos > 0 ? `${formatMoneyAbs(pos)} from POS · ${revChange}` : revChange,
      tone: revenue > 0 ? 'success' : 'text',
    },
    { title: 'Total Expenses', value: formatMoneyAbs(summary?.totalExpenses), caption: against('totalExpenses'), tone: 'text' },
    { title: 'Net Income', value: formatMoney(net), caption: against('netIncome'), tone: net >= 0 ? 'success' : 'error' },
    { title: 'Accounts Receivable', value: formatMoneyAbs(summary?.accountsReceivable), caption: `${overdue} overdue`, tone: overdue > 0 ? 'warning' : 'text' },
  ];

  return (
    <Box data-testid="finance-dashboard">
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} justifyContent="space-between" sx={{ mb: 2 }}>
        <Box>
          <Stack direction="row" spacing={1} alignItems="center">
            <Typography variant="h6" fontWeight={700}>
              Financial Overview
            </Typography>
            {period === 'custom' && custom.start && custom.end ? <Chip size="small" label="Custom Range" /> : null}
          </Stack>
          <Typography variant="body2" color="text.secondary">
            {bounds.start && bounds.end ? `${dateText(bounds.start)} - ${dateText(bounds.end)}` : 'Select date range'}
          </Typography>
        </Box>
        <Stack direction="row" spacing={1} alignItems="center" sx={{ flexWrap: 'wrap', gap: 1 }}>
          <ToggleButtonGroup
            size="small"
            exclusive
            value={period}
            onChange={(_, v: Period | null) => {
              if (!v) return;
              setPeriod(v);
              if (v !== 'custom') setCustom({ start: null, end: null });
            }}
            sx={{ flexWrap: 'wrap' }}
          >
            <ToggleButton value="today">Today</ToggleButton>
            <ToggleButton value="week">This Week</ToggleButton>
            <ToggleButton value="month">This Month</ToggleButton>
            <ToggleButton value="year">This Year</ToggleButton>
            <ToggleButton value="custom">Custom</ToggleButton>
          </ToggleButtonGroup>
          <IconAction title="Refresh data" onClick={() => void load(true)} disabled={refreshing}>
            <RefreshRounded sx={refreshing ? { animation: 'spin 1s linear', '@keyframes spin': { to: { transform: 'rotate(360deg)' } } } : undefined} />
          </IconAction>
          <Button variant="outlined" size="small" onClick={() => setDialog(true)}>
            Custom Range
          </Button>
        </Stack>
      </Stack>

      <Card variant="outlined" sx={{ mb: 2 }}>
        <CardContent>
          <Typography variant="body2" color="text.secondary">
            Financial Health Score
          </Typography>
          <Stack direction="row" spacing={2} alignItems="center">
            <Typography variant="h4" fontWeight={800} data-testid="health-score">
              {nothing ? '—' : health.score}
            </Typography>
            <Chip variant="outlined" color={statusColor[health.status]} label={nothing ? 'NOTHING TO SCORE YET' : health.status.toUpperCase()} data-testid="health-status" />
          </Stack>
          {nothing ? (
            <Typography variant="caption" color="text.secondary" component="div">
              No revenue, expenses or money owed in this period.
            </Typography>
          ) : null}
          <LinearProgress
            variant="determinate"
            aria-label="Health score"
            value={health.score}
            color={health.status === 'unknown' || nothing ? 'inherit' : statusColor[health.status] as 'success'}
            sx={{ mt: 1, height: 4, borderRadius: 2 }}
          />
        </CardContent>
      </Card>

      <FigureRow>
        {headline.map((h) => (
          <FigureCard key={h.title} label={h.title} value={h.value} sub={h.caption} tone={h.tone} testId={`dash-${h.title.toLowerCase().replace(/\s+/g, '-')}`} />
        ))}
      </FigureRow>

      <Stack direction={{ xs: 'column', lg: 'row' }} spacing={2} sx={{ mb: 2 }}>
        <Card variant="outlined" sx={{ flex: 2, minWidth: 0 }}>
          <CardContent>
            <Stack direction="row" spacing={1} alignItems="center">
              <Typography fontWeight={700}>Revenue vs Expenses Trend</Typography>
              <Chip size="small" label="Last 6 Months" />
            </Stack>
            <TwoSeriesArea
              height={300}
              labels={trends.map((t) => String(t.month ?? ''))}
              a={trends.map((t) => toAmount(t.revenue))}
              b={trends.map((t) => toAmount(t.expenses))}
              names={['revenue', 'expenses']}
              colors={['#4caf50', '#f44336']}
            />
          </CardContent>
        </Card>
        <ChartCard title="Expense by Category">
            <SharePie height={300} data={categories} colors={['#4caf50', '#ff9800', '#f44336', '#2196f3', '#9c27b0']} empty="No expense data available" />
        </ChartCard>
      </Stack>

      <FigureRow>
        <FigureCard label="Accounts Payable" value={formatMoneyAbs(summary?.accountsPayable)} />
        <FigureCard label="Profit Margin" value={`${profitMargin(summary)}%`} />
        <FigureCard label="Pending Expenses" value={String(digest.pendingExpenses)} testId="dash-pending-expenses" />
        <FigureCard label="Overdue Invoices" value={String(overdue)} />
      </FigureRow>

      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} data-testid="dash-recent">
        <RecentList
          title="Recent Invoices"
          empty="No recent invoices"
          rows={recentInvoices.map((inv) => ({
            key: String(inv._id ?? inv.invoiceId),
            title: `Invoice #${inv.invoiceId ? tail(inv.invoiceId) : inv._id ? tail(inv._id) : 'N/A'}`,
            chips: [{ label: String(inv.status ?? 'draft').toUpperCase(), color: ({ paid: 'success', overdue: 'error', sent: 'info' } as const)[String(inv.status) as 'paid'] ?? 'default' }],
            date: localeDate(inv.createdAt ?? inv.dueDate),
            amount: formatMoneyAbs(inv.total),
          }))}
        />
        <RecentList
          title="Recent Expenses"
          empty="No recent expenses"
          amountColor="error.main"
          rows={recentExpenses.map((e) => ({
            key: String(e._id),
            title: String(e.description || 'Expense'),
            chips: [
              { label: String(e.category ?? ''), color: 'default' as const },
              { label: String(e.status ?? 'pending').toUpperCase(), color: e.status === 'approved' ? ('success' as const) : e.status === 'rejected' ? ('error' as const) : ('warning' as const) },
            ],
            date: localeDate(e.date),
            amount: formatMoneyAbs(e.amount),
          }))}
        />
      </Stack>

      <Dialog open={dialog} onClose={() => setDialog(false)}>
        <DialogTitle>Select Custom Date Range</DialogTitle>
        <DialogContent>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <DateField label="Start Date" value={draft.start} onChange={(v) => setDraft((d) => ({ ...d, start: v }))} />
            <DateField label="End Date" value={draft.end} min={draft.start} onChange={(v) => setDraft((d) => ({ ...d, end: v }))} />
            {bad ? <Typography color="error">End date must be after start date</Typography> : null}
          </Stack>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setDialog(false)}>Cancel</Button>
          <Button
            variant="contained"
            disabled={!draft.start || !draft.end || !!bad}
            onClick={() => {
              setCustom({ start: new Date(`${draft.start}T00:00:00.000Z`), end: new Date(`${draft.end}T00:00:00`) });
              setPeriod('custom');
              setDialog(false);
            }}
          >
            Apply Range
          </Button>
        </DialogActions>
      </Dialog>
    </Box>
  );
}

interface RecentRow {
  key: string;
  title: string;
  chips: Array<{ label: string; color: 'default' | 'success' | 'error' | 'info' | 'warning' }>;
  date: string;
  amount: string;
}

function RecentList({ title, rows, empty, amountColor }: { title: string; rows: RecentRow[]; empty: string; amountColor?: string }) {
  return (
    <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
      <CardContent>
        <Stack direction="row" justifyContent="space-between" alignItems="center">
          <Typography fontWeight={700}>{title}</Typography>
          <Button size="small">View All</Button>
        </Stack>
        {rows.length === 0 ? (
          <Typography color="text.secondary" sx={{ py: 2 }}>
            {empty}
          </Typography>
        ) : (
          rows.map((r) => (
            <Stack key={r.key} direction="row" spacing={1} alignItems="center" sx={{ py: 1, borderBottom: 1, borderColor: 'divider' }}>
              <Box sx={{ flex: 1, minWidth: 0 }}>
                <Typography variant="body2" fontWeight={600} sx={{ overflowWrap: 'anywhere' }}>
                  {r.title}
                </Typography>
                <Stack direction="row" spacing={0.5} sx={{ flexWrap: 'wrap', gap: 0.5 }}>
                  {r.chips.filter((c) => c.label).map((c) => (
                    <Chip key={c.label} size="small" label={c.label} color={c.color} />
                  ))}
                  <Typography variant="caption" color="text.secondary">
                    {r.date}
                  </Typography>
                </Stack>
              </Box>
              <Typography fontWeight={700} sx={{ color: amountColor }}>
                {r.amount}
              </Typography>
            </Stack>
          ))
        )}
      </CardContent>
    </Card>
  );
}
