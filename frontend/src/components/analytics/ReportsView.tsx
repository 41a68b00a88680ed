// The reports page: a period's headline figures, the monthly trend, the
// best sellers or the stock snapshot, the takings by payment method, and the
// CSV and PDF exports of the trend area.
import type { ReactNode } from 'react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import CircularProgress from '@mui/material/CircularProgress';
import FormControl from '@mui/material/FormControl';
import IconButton from '@mui/material/IconButton';
import InputLabel from '@mui/material/InputLabel';
import MenuItem from '@mui/material/MenuItem';
import Select from '@mui/material/Select';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import AccountBalanceWalletRounded from '@mui/icons-material/AccountBalanceWalletRounded';
import AssessmentRounded from '@mui/icons-material/AssessmentRounded';
import DownloadRounded from '@mui/icons-material/DownloadRounded';
import Inventory2Rounded from '@mui/icons-material/Inventory2Rounded';
import PictureAsPdfRounded from '@mui/icons-material/PictureAsPdfRounded';
import PointOfSaleRounded from '@mui/icons-material/PointOfSaleRounded';
import ReceiptLongRounded from '@mui/icons-material/ReceiptLongRounded';
import RefreshRounded from '@mui/icons-material/RefreshRounded';
import TrendingUpRounded from '@mui/icons-material/TrendingUpRounded';
import { downloadCsv } from '@/platform/files';
import { getReportsPageData } from '@/platform/services/analytics';
import { exportReportsPdf } from './exportPdf';
import { grouped, toNumber } from './money';
import { formatMoney, formatMoneyAbs } from '@/platform/formats';
import { dataOf, type Figures } from './replies';
import { PERIODS, periodLabel, readReports, seriesFor, TABS, trendCsv } from './reportsFigures';
import { FigureCard, TabStrip } from '@/kit';
import type { StatCardProps } from './HeadlineStrip';
import { SideCard } from './ReportsSideCard';
import { TrendChart } from './TrendChart';

// The cards of the figures the reply holds: money the member may not see is
// left out of it.
function headline(summary: Figures): StatCardProps[] {
  const n = (key: string) => toNumber(summary[key]);
  const low = n('lowStock');
  const out = n('outOfStock');
  const cards: Array<StatCardProps & { key: string }> = [
    // Revenue, expenses and net as the finance page and the dashboard count them.
    { key: 'totalRevenue', title: 'Total revenue', value: formatMoneyAbs(n('totalRevenue')), caption: 'Invoices, POS & cashier', color: '#0288d1', icon: <TrendingUpRounded fontSize="small" /> },
    { key: 'posRevenue', title: 'POS revenue', value: formatMoneyAbs(n('posRevenue')), caption: `${grouped(n('posOrders'))} orders`, color: '#0AA775', icon: <PointOfSaleRounded fontSize="small" /> },
    { key: 'financeRevenue', title: 'Finance revenue', value: formatMoneyAbs(n('financeRevenue')), caption: 'Paid invoices', color: '#2196f3', icon: <AccountBalanceWalletRounded fontSize="small" /> },
    { key: 'cashierRevenue', title: 'Cashier revenue', value: formatMoney(n('cashierRevenue')), caption: 'Register, net of refunds', color: '#00897b', icon: <PointOfSaleRounded fontSize="small" /> },
    { key: 'expenses', title: 'Expenses', value: formatMoneyAbs(n('expenses')), caption: 'Approved + pending', color: '#e57373', icon: <ReceiptLongRounded fontSize="small" /> },
    { key: 'netIncome', title: 'Net (range)', value: formatMoney(n('netIncome')), caption: 'Revenue minus expenses', color: '#667eea', icon: <AssessmentRounded fontSize="small" /> },
    { key: 'inventoryItems', title: 'Inventory', value: grouped(n('inventoryItems')), caption: low > 0 || out > 0 ? `${low} low · ${out} out` : 'Stock healthy',
      color: '#ff9800', icon: <Inventory2Rounded fontSize="small" /> },
  ];
  return cards.filter((c) => c.key in summary).map(({ key: _key, ...card }) => card);
}

const errorText = (e: unknown) => (typeof e === 'string' ? e : e instanceof Error ? e.message : String(e));

export function ReportsView() {
  const [tab, setTab] = useState(0);
  const [period, setPeriod] = useState('30d');
  const [data, setData] = useState<Figures | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  // One export at a time: a second press while one is written does nothing.
  const exporting = useRef(false);

  const load = useCallback(async (code: string) => {
    setLoading(true);
    setError(null);
    try {
      const reply = await getReportsPageData(code);
      const figures = dataOf(reply);
      if (figures) setData(figures);
      else {
        setError(reply && typeof reply.error === 'string' && reply.error ? reply.error : 'Failed to load reports');
        setData(null);
      }
    } catch (e) {
      setError(errorText(e));
    } finally {
      setLoading(false);
    }
  }, []);
  useEffect(() => {
    void load(period);
  }, [load, period]);

  const figures = readReports(data);
  // The reply leaves the company's money out for a member without finance.
  const money = !data || 'netIncome' in figures.summary || 'totalRevenue' in figures.summary;
  const label = periodLabel(period);
  const series = useMemo(() => seriesFor(tab), [tab]);
  const exportCsv = () => {
    const text = trendCsv(figures.trend);
    if (text !== null) downloadCsv(text, `reports-${period}.csv`, 'text/csv');
  };
  const exportPdf = async () => {
    if (exporting.current) return;
    exporting.current = true;
    try {
      await exportReportsPdf({ tab: TABS[tab], periodLabel: label, figures, series }, `reports-${period}.pdf`);
    } catch (e) {
      setError(`PDF export failed: ${errorText(e)}`);
    } finally {
      exporting.current = false;
    }
  };

  return (
    <Stack spacing={2.5} sx={{ width: '100%', minWidth: 0 }}>
      <Card variant="outlined" sx={{ p: { xs: 2, md: 3 }, borderRadius: 3, bgcolor: 'rgba(10, 167, 117, 0.06)', borderColor: 'primary.light' }}>
        <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} justifyContent="space-between" alignItems={{ xs: 'stretch', md: 'center' }}>
          <Box sx={{ minWidth: 0 }}>
            <Typography variant="overline" color="primary">Insights</Typography>
            <Typography variant="h4" component="h1" sx={{ fontWeight: 700 }}>Reports &amp; Analytics</Typography>
            <Typography color="text.secondary">Live numbers from POS, finance, and inventory — filtered by your organisation.</Typography>
          </Box>
          <Stack direction="row" spacing={1.5} alignItems="center">
            <FormControl size="small" sx={{ minWidth: 160 }}>
              <InputLabel id="reports-period">Period</InputLabel>
              <Select labelId="reports-period" label="Period" value={period} onChange={(e) => setPeriod(String(e.target.value))} data-testid="period-select">
                {PERIODS.map((p) => <MenuItem key={p.value} value={p.value}>{p.label}</MenuItem>)}
              </Select>
            </FormControl>
            <Button variant="outlined" onClick={() => void load(period)} disabled={loading}
              startIcon={loading ? <CircularProgress size={16} /> : <RefreshRounded />}>Refresh</Button>
          </Stack>
        </Stack>
      </Card>

      {error && (
        <Card variant="outlined" sx={{ p: 2, borderRadius: 3, borderColor: 'error.light' }} role="alert">
          <Typography color="error">{error}</Typography>
        </Card>
      )}

      {loading && !data ? (
        <Box sx={{ display: 'grid', placeItems: 'center', py: 8 }} data-testid="reports-loading"><CircularProgress /></Box>
      ) : (
        <>
          <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: 'repeat(2, minmax(0, 1fr))', md: 'repeat(4, minmax(0, 1fr))' } }}>
            {headline(figures.summary).map((c) => <FigureCard key={c.title} label={c.title} value={c.value} sub={c.caption} color={c.color} icon={c.icon} testId={`stat-${c.title}`} large />)}
          </Box>
          <TabStrip value={tab} onChange={(v: number) => setTab(v)}>
            {TABS.map((t) => <Tab key={t} label={t} />)}
          </TabStrip>
          <Box data-testid="export-area"
            sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: 'minmax(0, 1fr)', lg: 'minmax(0, 2fr) minmax(0, 1fr)' }, bgcolor: 'background.default' }}>
            <Card variant="outlined" sx={{ p: 2, borderRadius: 3, minWidth: 0 }}>
              <Stack direction="row" justifyContent="space-between" alignItems="flex-start" sx={{ mb: 1 }}>
                <Box sx={{ minWidth: 0 }}>
                  <Typography variant="caption" color="text.secondary">{`Trend · ${label}`}</Typography>
                  <Typography variant="h6" sx={{ fontWeight: 700 }}>{`${TABS[tab]} performance`}</Typography>
                </Box>
                {money && <Stack direction="row">
                  <Tooltip title="Export CSV"><IconButton onClick={exportCsv} aria-label="Export CSV"><DownloadRounded /></IconButton></Tooltip>
                  <Tooltip title="Export PDF">
                    <IconButton onClick={() => void exportPdf()} aria-label="Export PDF"><PictureAsPdfRounded /></IconButton>
                  </Tooltip>
                </Stack>}
              </Stack>
              {money ? (
                <TrendChart trend={figures.trend} series={series} />
              ) : (
                <Typography color="text.secondary" sx={{ py: 4 }} data-testid="trend-not-shown">
                  The money trend is shown to members with the Finance &amp; Accounting module.
                </Typography>
              )}
            </Card>
            <SideCard inventoryTab={TABS[tab] === 'Inventory'} figures={figures} periodLabel={label} />
            {(TABS[tab] === 'Overview' || TABS[tab] === 'Sales') && figures.paymentMix.length > 0 && (
              <Card variant="outlined" sx={{ p: 2, borderRadius: 3, gridColumn: '1 / -1' }} data-testid="payment-methods">
                <Typography variant="h6" sx={{ fontWeight: 700, mb: 1 }}>Payment methods</Typography>
                <Stack direction="row" sx={{ flexWrap: 'wrap', gap: 1 }}>
                  {figures.paymentMix.map((p) => (
                    <Chip key={p.method} variant="outlined" label={`${p.method}: ${formatMoneyAbs(p.amount)} (${p.count})`} />
                  ))}
                </Stack>
              </Card>
            )}
          </Box>
        </>
      )}
    </Stack>
  );
}
