// Financial reports of a chosen range, and the cashier register's analysis.
import { startTransition, useCallback, useEffect, useMemo, useState } from 'react';
import { printPage } from '@/platform/files';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Chip from '@mui/material/Chip';
import IconButton from '@mui/material/IconButton';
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
import RefreshRounded from '@mui/icons-material/RefreshRounded';
import { downloadCsv, todayUtc } from '@/platform/files';
import * as finance from '@/platform/services/finance';
import { tail } from '../dates';
import { countOf, dateTimeText, shortDate, timeOf } from '@/platform/formats';
import { formatMoney, formatMoneyAbs, toAmount } from '@/platform/formats';
import { useOrg } from '@/platform/session';
import { cashierOf, cashierReport, inRange, rangeBounds, reportCsv, reportFigures, revenueParts, type RangeKey } from './reportRules';
import { DateField, FigureRow, Spinner, FigureCard, SectionTitle, TableFrame, HeadRow, PrintArea, Meter } from '@/kit';
import { listOrNull, type Rec } from '@/platform/bridge/replies';

// Until the first digest comes: no invoices or expenses.
const NO_DIGEST: finance.ReportDigest = {
  invoiceCount: 0, paidInvoices: 0, pendingInvoices: 0, overdueInvoices: 0, expenseCount: 0, approvedExpenses: 0, recentInvoices: [], recentExpenses: [],
};

type ReportType = 'summary' | 'detailed' | 'comparative' | 'cashier';

export default function ReportsTab() {
  const { orgId, userKey } = useOrg();
  const [key, setKey] = useState<RangeKey>('all');
  const [custom, setCustom] = useState({ start: '', end: '' });
  const [type, setType] = useState<ReportType>('summary');
  const [summary, setSummary] = useState<Rec | null>(null);
  const [digest, setDigest] = useState<finance.ReportDigest>(NO_DIGEST);
  const [loading, setLoading] = useState(true);
  const bounds = useMemo(() => rangeBounds(key, custom), [key, custom]);

  const load = useCallback(async () => {
    if (!orgId) {
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const [s, d] = await Promise.all([
        finance.getFinancialSummary(orgId, bounds.start, bounds.end),
        finance.getReportDigest(orgId, bounds.start, bounds.end, key === 'custom'),
      ]);
      // Drawn as a transition, in slices that leave the window free to paint.
      startTransition(() => {
        if (s.success) setSummary((s.data as Rec) ?? null);
        if (d.success && d.data) setDigest(d.data);
      });
    } catch (err) {
      console.error('Error loading reports data:', err);
    } finally {
      startTransition(() => setLoading(false));
    }
  }, [orgId, bounds, key]);

  useEffect(() => {
    void load();
  }, [load, userKey]);

  const f = reportFigures(summary, digest);

  // The file holds every invoice and expense of the range, so they are asked for only when it is written.
  const exportCsv = async () => {
    const reply = await finance.getReportRows(orgId, bounds.start, bounds.end, key === 'custom').catch(() => null);
    if (!reply?.success || !reply.data) {
      console.error('Error exporting the report:', reply?.error);
      return;
    }
    downloadCsv(reportCsv(key, f, reply.data.invoices, reply.data.expenses), `financial-report-${todayUtc()}.csv`);
  };

  if (loading) return <Spinner testId="finance-loading" text="Loading financial reports..." />;

  const bar = (label: string, value: number, text: string, color: string) => {
    const h = Math.max((Math.abs(value) / (f.R + f.X || 1)) * 100, 10);
    return (
      <Stack key={label} alignItems="center" sx={{ flex: 1, height: '100%', justifyContent: 'flex-end' }}>
        <Box sx={{ width: '70%', height: `${h}%`, minHeight: 40, bgcolor: color, borderRadius: 1, color: '#fff', display: 'flex', alignItems: 'center', justifyContent: 'center', px: 0.5 }}>
          <Typography variant="caption" fontWeight={700} sx={{ minWidth: 0, overflowWrap: 'anywhere', textAlign: 'center' }}>
            {text}
          </Typography>
        </Box>
        <Typography variant="body2" sx={{ mt: 0.5 }}>
          {label}
        </Typography>
      </Stack>
    );
  };

  return (
    <PrintArea testId="finance-reports">
      <SectionTitle
        title="Financial Reports"
        actions={
          <>
            <Tooltip title="Export to CSV">
              <Button variant="outlined" onClick={() => void exportCsv()}>
                CSV
              </Button>
            </Tooltip>
            <Tooltip title="Export to PDF">
              <Button variant="outlined" onClick={() => void printPage().catch((err) => console.error('Print failed:', err))}>
                PDF
              </Button>
            </Tooltip>
            <Tooltip title="Refresh Data">
              <IconButton onClick={() => window.location.reload()}>
                <RefreshRounded />
              </IconButton>
            </Tooltip>
          </>
        }
      />
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
        <TextField select size="small" label="Date Range" value={key} onChange={(e) => setKey(e.target.value as RangeKey)} sx={{ minWidth: 170 }}>
          <MenuItem value="all">All Time</MenuItem>
          <MenuItem value="month">This Month</MenuItem>
          <MenuItem value="quarter">This Quarter</MenuItem>
          <MenuItem value="year">This Year</MenuItem>
          <MenuItem value="custom">Custom Range</MenuItem>
        </TextField>
        {key === 'custom' ? (
          <>
            <DateField label="Start Date" value={custom.start} onChange={(v) => setCustom((c) => ({ ...c, start: v }))} />
            <DateField label="End Date" value={custom.end} onChange={(v) => setCustom((c) => ({ ...c, end: v }))} />
          </>
        ) : null}
        <TextField select size="small" label="Report Type" value={type} onChange={(e) => setType(e.target.value as ReportType)} sx={{ minWidth: 200 }}>
          <MenuItem value="summary">Summary</MenuItem>
          <MenuItem value="detailed">Detailed</MenuItem>
          <MenuItem value="comparative">Comparative</MenuItem>
          <MenuItem value="cashier">Cashier transactions</MenuItem>
        </TextField>
      </Stack>
      {type === 'cashier' ? (
        <CashierReport orgId={orgId} bounds={bounds} rangeKey={key} />
      ) : (
        <>
          <FigureRow>
            <FigureCard label="Total Revenue" value={formatMoneyAbs(f.R)} sub={revenueParts(f, countOf(f.paid, 'paid invoice'))} />
            <FigureCard label="Total Expenses" value={formatMoneyAbs(f.X)} tone="error" sub={`${f.approved} approved`} />
            <FigureCard
              label="Accounts Receivable"
              value={formatMoneyAbs(f.receivable)}
              tone="warning"
              sub={
                <>
                  {f.pending} pending {f.overdue > 0 ? <Chip size="small" color="error" label={`${f.overdue} overdue`} /> : null}
                </>
              }
            />
            <FigureCard label="Net Income" value={formatMoney(f.N)} tone={f.N >= 0 ? 'success' : 'error'} sub={`${f.margin.toFixed(2)}% margin`} />
          </FigureRow>
          <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
            <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
              <CardContent>
                <Stack direction="row" spacing={1} alignItems="center" sx={{ mb: 1 }}>
                  <Typography fontWeight={700}>Financial Overview</Typography>
                  <Chip size="small" label="Revenue" color="success" />
                  <Chip size="small" label="Expenses" color="error" />
                </Stack>
                <Stack direction="row" sx={{ height: 200 }} alignItems="flex-end">
                  {bar('Revenue', f.R, formatMoneyAbs(f.R), 'success.dark')}
                  {bar('Expenses', f.X, formatMoneyAbs(f.X), 'error.main')}
                  {bar('Net Income', f.N, formatMoney(f.N), f.N > 0 ? 'success.dark' : 'warning.dark')}
                </Stack>
              </CardContent>
            </Card>
            <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
              <CardContent>
                <Typography fontWeight={700} sx={{ mb: 1 }}>
                  Profitability Analysis
                </Typography>
                <Typography variant="body2">Profit Margin</Typography>
                <Typography variant="h6" color={f.margin >= 0 ? 'success.dark' : 'error.main'}>
                  {f.margin.toFixed(2)}%
                </Typography>
                <Meter label="Profit margin" value={Math.abs(f.margin)} color={f.margin >= 0 ? 'success' : 'error'} sx={{ mb: 2 }} />
                <Typography variant="body2">Revenue Ratio {f.revenueRatio}%</Typography>
                <Typography variant="body2">Expense Ratio {f.expenseRatio}%</Typography>
              </CardContent>
            </Card>
          </Stack>
          {type === 'detailed' || type === 'comparative' ? (
            <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} data-testid="report-recent">
              <RecentTable title="Recent Invoices" rows={digest.recentInvoices} total={digest.invoiceCount} empty="No invoices found" colors={{ paid: 'success', sent: 'warning' }} />
              <RecentTable title="Recent Expenses" rows={digest.recentExpenses} total={digest.expenseCount} empty="No expenses found" colors={{ approved: 'success', pending: 'warning' }} />
            </Stack>
          ) : null}
        </>
      )}
    </PrintArea>
  );
}

function RecentTable({ title, rows, total, empty, colors }: { title: string; rows: Rec[]; total: number; empty: string; colors: Record<string, 'success' | 'warning'> }) {
  return (
    <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
      <CardContent>
        <Stack direction="row" spacing={1} alignItems="center">
          <Typography fontWeight={700}>{title}</Typography>
          <Chip size="small" label={`${total} total`} />
        </Stack>
        {total === 0 ? (
          <Typography color="text.secondary" sx={{ py: 2 }}>
            {empty}
          </Typography>
        ) : (
          <TableFrame>
            <Table size="small">
              <TableHead>
                <TableRow>
                  <TableCell>Date</TableCell>
                  <TableCell>Amount</TableCell>
                  <TableCell>Status</TableCell>
                </TableRow>
              </TableHead>
              <TableBody>
                {rows.map((r, i) => (
                  <TableRow key={String(r._id ?? i)}>
                    <TableCell>{shortDate(r.createdAt ?? r.date)}</TableCell>
                    <TableCell>{formatMoneyAbs(r.amount ?? r.total)}</TableCell>
                    <TableCell>
                      <Chip size="small" label={String(r.status ?? '')} color={colors[String(r.status)] ?? 'default'} />
                    </TableCell>
                  </TableRow>
                ))}
              </TableBody>
            </Table>
          </TableFrame>
        )}
      </CardContent>
    </Card>
  );
}

function CashierReport({ orgId, bounds, rangeKey }: { orgId: string | undefined; bounds: { start: Date | null; end: Date | null }; rangeKey: RangeKey }) {
  const [txs, setTxs] = useState<Rec[]>([]);
  const [loading, setLoading] = useState(true);
  useEffect(() => {
    if (!orgId) {
      setLoading(false);
      return;
    }
    let live = true;
    finance
      .getCashierTransactionsFiltered({ orgId, limit: 2000 })
      .then((reply) => {
        const l = listOrNull(reply);
        if (live && l) setTxs(l);
      })
      .catch(() => undefined)
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [orgId]);
  // Refunds and the money spent from the drawer as the register's figures
  // count them over the same range.
  const [out, setOut] = useState({ refunds: 0, withdrawals: 0 });
  useEffect(() => {
    if (!orgId) return;
    let live = true;
    const range = { search: '', type: 'all', category: 'all', paymentType: 'all', from: bounds.start?.getTime() ?? null, to: bounds.end?.getTime() ?? null };
    finance
      .getCashierView(orgId, range, { page: 0, pageSize: 1 })
      .then((reply) => {
        if (live && reply?.success && reply.data) setOut({ refunds: reply.data.figures.refunds, withdrawals: reply.data.figures.withdrawals });
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [orgId, bounds]);
  const kept = useMemo(() => inRange(txs, bounds, rangeKey), [txs, bounds, rangeKey]);
  const r = cashierReport(kept);
  if (loading) return <Spinner testId="finance-loading" text="Loading cashier transactions…" />;
  const list = (title: string, rows: Array<{ name: string; value: number }>, empty?: string) => (
    <Card variant="outlined" sx={{ flex: 1, minWidth: 0, p: 2 }}>
      <Typography fontWeight={700}>{title}</Typography>
      {rows.length === 0 && empty ? <Typography color="text.secondary">{empty}</Typography> : null}
      {rows.map((x) => (
        <Stack key={x.name} direction="row" justifyContent="space-between">
          <Typography variant="body2">{x.name}</Typography>
          <Typography variant="body2">{formatMoneyAbs(x.value)}</Typography>
        </Stack>
      ))}
    </Card>
  );
  const when = (v: unknown) => dateTimeText(v);
  return (
    <Box data-testid="report-cashier">
      <FigureRow>
        <FigureCard label="Net collected" value={formatMoney(r.net)} tone="success" />
        <FigureCard label="Transactions" value={String(r.count)} />
        <FigureCard label="Cashiers active" value={String(r.cashiers)} />
        <FigureCard label="Refunds" value={formatMoneyAbs(out.refunds)} sub={`Spent from the drawer ${formatMoneyAbs(out.withdrawals)}`} tone="error" />
      </FigureRow>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
        {list('By payment type', r.byType, 'No data in this period')}
        {list('By account category', r.byCategory)}
      </Stack>
      <Card variant="outlined" sx={{ p: 2 }}>
        <Typography fontWeight={700} sx={{ mb: 1 }}>
          All cashier transactions
        </Typography>
        <TableFrame>
          <Table size="small">
            <HeadRow cells={['Date', 'Type', 'Payment type', 'Category', 'Cashier', 'Reference', 'Amount']} nowrap={false} />
            <TableBody>
              {kept.slice(0, 100).map((tx, i) => (
                <TableRow key={String(tx._id ?? i)}>
                  <TableCell>{when(tx.createdAt)}</TableCell>
                  <TableCell>
                    <Chip size="small" label={String(tx.type ?? '—')} />
                  </TableCell>
                  <TableCell>{String(tx.paymentType || '—')}</TableCell>
                  <TableCell>{String(tx.accountCategory || '—')}</TableCell>
                  <TableCell>{cashierOf(tx)}</TableCell>
                  <TableCell>{String(tx.reference || tx.description || '—')}</TableCell>
                  <TableCell>{formatMoneyAbs(toAmount(tx.amount))}</TableCell>
                </TableRow>
              ))}
              {kept.length === 0 ? (
                <TableRow>
                  <TableCell colSpan={7} align="center">
                    No cashier transactions in this period
                  </TableCell>
                </TableRow>
              ) : null}
            </TableBody>
          </Table>
        </TableFrame>
        {kept.length > 100 ? (
          <Typography variant="caption" color="text.secondary">
            Showing first 100 of {kept.length} transactions
          </Typography>
        ) : null}
      </Card>
    </Box>
  );
}
