// The Schools mode of the finance page: fee collections and term balances.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { BarChart } from '@mui/x-charts/BarChart';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Chip from '@mui/material/Chip';
import IconButton from '@mui/material/IconButton';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import ToggleButton from '@mui/material/ToggleButton';
import ToggleButtonGroup from '@mui/material/ToggleButtonGroup';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import RefreshRounded from '@mui/icons-material/RefreshRounded';
import * as school from '@/platform/services/school';
import { formatMoneyAbs } from '@/platform/formats';
import { useOrg } from '@/platform/session';
import { feeCategoryOf, inPeriod, monthlyCollections, readTime, schoolTermFor, signedFeeAmount, sumSchoolFees, summariseBalances, toBalanceRows, type FeeCategory } from './schoolFees';
import { loadSchoolData } from './useSchoolFigures';
import { countOf, dateTimeText, localeText } from '@/platform/formats';
import { SharePie, FigureRow, Spinner, EmptyNote, EmptyRow, FigureCard, SectionTitle, usePaging, TableFrame, HeadRow, Meter } from '@/kit';
import { recordOf, type Rec } from '@/platform/bridge/replies';

const FEE_NAMES: Record<FeeCategory | 'all', string> = { all: 'All types', tuition: 'Tuition', transport: 'Transport', uniform: 'Uniform', other: 'Other' };
const FEE_COLORS: Record<FeeCategory, string> = { tuition: '#2196f3', transport: '#ff9800', uniform: '#9c27b0', other: '#607d8b' };
const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;
const newestFirst = (a: Rec, b: Rec) => (readTime(b.createdAt)?.getTime() ?? -Infinity) - (readTime(a.createdAt)?.getTime() ?? -Infinity);

function useSchoolData(withStats = false) {
  const { orgId } = useOrg();
  const [txs, setTxs] = useState<Rec[]>([]);
  const [students, setStudents] = useState<Rec[]>([]);
  const [stats, setStats] = useState<Rec | null>(null);
  const [loading, setLoading] = useState(true);
  const load = useCallback(async () => {
    if (!orgId) {
      setLoading(false);
      return;
    }
    try {
      const [data, s] = await Promise.all([loadSchoolData(orgId), withStats ? school.getSchoolDashboardStats(orgId).catch(() => null) : Promise.resolve(null)]);
      // a failed read keeps the figures already shown
      if (data.txs) setTxs(data.txs);
      if (data.students) setStudents(data.students);
      if (s) setStats(recordOf(s));
    } finally {
      setLoading(false);
    }
  }, [orgId, withStats]);
  useEffect(() => {
    void load();
  }, [load]);
  return { txs, students, stats, loading, load };
}

const refresh = (load: () => void) => (
  <Tooltip title="Refresh">
    <IconButton onClick={load}>
      <RefreshRounded />
    </IconButton>
  </Tooltip>
);

/** The credit students hold, after a figure it is already taken from. */
const creditNote = (credit: number) => (credit > 0 ? ` · less ${formatMoneyAbs(credit)} credit` : '');

export function SchoolDashboardTab() {
  const { txs, students, stats, loading, load } = useSchoolData(true);
  const [period, setPeriod] = useState<'month' | 'term' | 'year'>('term');
  const now = new Date();
  const term = schoolTermFor(now);
  const bounds =
    period === 'month'
      ? { start: new Date(now.getFullYear(), now.getMonth(), 1), end: new Date(now.getFullYear(), now.getMonth() + 1, 0) }
      : period === 'year'
        ? { start: new Date(now.getFullYear(), 0, 1), end: new Date(now.getFullYear(), 11, 31) }
        : { start: term.start, end: term.end };
  const label = period === 'month' ? 'This month' : period === 'year' ? 'This year' : 'Current term';
  const totals = sumSchoolFees(txs, bounds.start, bounds.end, period);
  const allTime = sumSchoolFees(txs);
  const balances = summariseBalances(toBalanceRows(students));
  const months = monthlyCollections(txs);
  const recent = txs.filter((t) => inPeriod(t, period, bounds.start, bounds.end)).sort(newestFirst).slice(0, 8);
  if (loading) return <Spinner testId="finance-loading" />;
  const institution = typeof stats?.institutionName === 'string' && stats.institutionName ? stats.institutionName : '';
  return (
    <Box data-testid="school-dashboard">
      <SectionTitle
        title="School finance overview"
        subtitle={institution ? `${institution} — fees collected, transport, uniform, and outstanding balances.` : 'Track tuition, transport, uniform collections and term fee balances.'}
        actions={
          <>
            <ToggleButtonGroup size="small" exclusive value={period} onChange={(_, v) => v && setPeriod(v)}>
              <ToggleButton value="month">This month</ToggleButton>
              <ToggleButton value="term">This term</ToggleButton>
              <ToggleButton value="year">This year</ToggleButton>
            </ToggleButtonGroup>
            {refresh(() => void load())}
          </>
        }
      />
      <FigureRow>
        <FigureCard label={`Total collected · ${label}`} value={formatMoneyAbs(totals.total)} sub={plural(totals.transactionCount, 'payment')} tone="success" />
        <FigureCard label="Tuition fees" value={formatMoneyAbs(totals.tuition)} sub="Term & class fees" />
        <FigureCard label="Transport fees" value={formatMoneyAbs(totals.transport)} sub="Bus & travel" />
        <FigureCard label="Uniform fees" value={formatMoneyAbs(totals.uniform)} sub="Kit & dress code" />
      </FigureRow>
      <FigureRow>
        <FigureCard label="Outstanding fees" value={formatMoneyAbs(balances.totalDue)} tone="warning" sub={`${plural(balances.outstandingCount, 'student')} with balance${creditNote(balances.totalCredit)}`} />
        <FigureCard label="Collection rate" value={`${Math.round(balances.collectionRate)}%`} sub={`${formatMoneyAbs(balances.totalPaid)} of ${formatMoneyAbs(balances.totalBilled)} billed`} />
        <FigureCard label="Enrolled students" value={String(Number(stats?.activeStudents) || 0)} sub={`${Number(stats?.totalStudents) || 0} total on roll`} />
        <FigureCard label="All-time collections" value={formatMoneyAbs(allTime.total)} sub={`${Number(stats?.schoolPayments) || 0} school transactions`} />
      </FigureRow>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
        <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
          <CardContent>
            <Typography fontWeight={700}>Fee mix</Typography>
            <Typography variant="caption" color="text.secondary">
              {label} breakdown by category
            </Typography>
            <SharePie
              height={260}
              data={(['tuition', 'transport', 'uniform', 'other'] as FeeCategory[]).filter((c) => totals[c] > 0).map((c) => ({ name: FEE_NAMES[c], value: totals[c] }))}
              colors={(['tuition', 'transport', 'uniform', 'other'] as FeeCategory[]).filter((c) => totals[c] > 0).map((c) => FEE_COLORS[c])}
              empty="No school payments in this period"
            />
          </CardContent>
        </Card>
        <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
          <CardContent>
            <Typography fontWeight={700}>Collections trend</Typography>
            <Typography variant="caption" color="text.secondary">
              Last 6 months by fee type
            </Typography>
            {months.length ? (
              <BarChart
                height={260}
                xAxis={[{ scaleType: 'band', data: months.map((m) => m.month.split('-')[1]) }]}
                yAxis={[{ valueFormatter: (v: number) => (v >= 1000 ? `$${Math.round(v / 1000)}k` : `$${v}`) }]}
                series={(['tuition', 'transport', 'uniform'] as const).map((c) => ({ data: months.map((m) => m[c]), label: FEE_NAMES[c], color: FEE_COLORS[c] }))}
              />
            ) : (
              <EmptyNote text="No collection history yet" />
            )}
          </CardContent>
        </Card>
      </Stack>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2}>
        <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
          <CardContent>
            <Typography fontWeight={700}>Recent collections</Typography>
            {recent.length === 0 ? (
              <Typography color="text.secondary" sx={{ py: 2 }}>
                No payments in {label.toLowerCase()}
              </Typography>
            ) : (
              <Table size="small">
                <TableBody>
                  {recent.map((t, i) => (
                    <TableRow key={String(t._id ?? i)}>
                      <TableCell>
                        {String(t.studentName || 'Walk-in')}
                        <Typography variant="caption" display="block" color="text.secondary">
                          {String(t.className ?? '')}
                        </Typography>
                      </TableCell>
                      <TableCell>
                        <Chip size="small" label={String(t.paymentType || FEE_NAMES[feeCategoryOf(t)])} />
                      </TableCell>
                      <TableCell>{((d) => (d ? localeText(d, 'en-US', { month: 'short', day: 'numeric' }, 'date') : '—'))(readTime(t.createdAt))}</TableCell>
                      <TableCell sx={{ color: signedFeeAmount(t) < 0 ? 'error.main' : 'success.dark' }}>{formatMoneyAbs(signedFeeAmount(t))}</TableCell>
                    </TableRow>
                  ))}
                </TableBody>
              </Table>
            )}
          </CardContent>
        </Card>
        <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
          <CardContent>
            <Typography fontWeight={700}>Outstanding balances</Typography>
            <Typography variant="caption" color="text.secondary">
              Students with term fees still due
            </Typography>
            {balances.topOutstanding.length === 0 ? (
              <Box sx={{ py: 2 }}>
                <Typography fontWeight={600}>All caught up</Typography>
                <Typography color="text.secondary">No outstanding term fee balances</Typography>
              </Box>
            ) : (
              balances.topOutstanding.map((r) => (
                <Box key={r._id} sx={{ py: 1 }}>
                  <Stack direction="row" justifyContent="space-between">
                    <Typography variant="body2">{r.name}</Typography>
                    <Typography variant="body2" color="warning.dark">
                      {formatMoneyAbs(r.remaining)}
                    </Typography>
                  </Stack>
                  <Typography variant="caption" color="text.secondary">
                    {r.className || 'Class'} · {r.termLabel || 'Current term'}
                  </Typography>
                  <Meter label="Term fees paid" value={r.percentPaid} />
                  <Typography variant="caption">
                    {Math.round(r.percentPaid)}% paid · {formatMoneyAbs(r.paidThisTerm)} of {formatMoneyAbs(r.feesPerTerm)}
                  </Typography>
                </Box>
              ))
            )}
          </CardContent>
        </Card>
      </Stack>
    </Box>
  );
}

export function SchoolCollectionsTab() {
  const { txs, loading, load } = useSchoolData();
  const [search, setSearch] = useState('');
  const [fee, setFee] = useState<FeeCategory | 'all'>('all');
  const totals = sumSchoolFees(txs);
  const view = useMemo(() => {
    const q = search.toLowerCase();
    return txs
      .filter((t) => (fee === 'all' || feeCategoryOf(t) === fee) && (!q || [t.studentName, t.studentNumber, t.className, t.paymentType, t.reference].some((v) => String(v ?? '').toLowerCase().includes(q))))
      .sort(newestFirst);
  }, [txs, search, fee]);
  const { shown, pager } = usePaging(view, { testId: 'finance-pager' });
  if (loading) return <Spinner testId="finance-loading" />;
  return (
    <Box data-testid="school-collections">
      <SectionTitle title="Fee collections ledger" subtitle="Every school payment recorded through Cashier — tuition, transport, and uniform." actions={refresh(() => void load())} />
      <FigureRow>
        <FigureCard label="Tuition" value={formatMoneyAbs(totals.tuition)} />
        <FigureCard label="Transport" value={formatMoneyAbs(totals.transport)} />
        <FigureCard label="Uniform" value={formatMoneyAbs(totals.uniform)} />
        <FigureCard label="Total collected" value={formatMoneyAbs(totals.total)} tone="success" />
      </FigureRow>
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} sx={{ mb: 2 }}>
        <TextField size="small" placeholder="Search student, class, reference…" value={search} onChange={(e) => setSearch(e.target.value)} sx={{ flex: 1 }} />
        <TextField select size="small" label="Fee type" value={fee} onChange={(e) => setFee(e.target.value as FeeCategory | 'all')} sx={{ minWidth: 160 }}>
          {(Object.keys(FEE_NAMES) as Array<FeeCategory | 'all'>).map((k) => (
            <MenuItem key={k} value={k}>
              {FEE_NAMES[k]}
            </MenuItem>
          ))}
        </TextField>
      </Stack>
      <TableFrame outlined>
        <Table size="small">
          <HeadRow cells={['Date', 'Student', 'Class', 'Fee type', 'Term', 'Reference', 'Amount']} nowrap={false} />
          <TableBody>
            {shown.map((t, i) => {
              const a = signedFeeAmount(t);
              return (
                <TableRow key={String(t._id ?? i)}>
                  <TableCell>{dateTimeText(readTime(t.createdAt))}</TableCell>
                  <TableCell>
                    {String(t.studentName || '—')} {t.studentNumber ? <Chip size="small" variant="outlined" label={String(t.studentNumber)} /> : null}
                  </TableCell>
                  <TableCell>{String(t.className || '—')}</TableCell>
                  <TableCell>
                    <Chip size="small" label={String(t.paymentType || FEE_NAMES[feeCategoryOf(t)])} />
                  </TableCell>
                  <TableCell>{String(t.schoolTermLabel || '—')}</TableCell>
                  <TableCell>{String(t.reference || '—')}</TableCell>
                  <TableCell sx={{ color: a < 0 ? 'error.main' : 'success.dark' }}>{formatMoneyAbs(a)}</TableCell>
                </TableRow>
              );
            })}
            {view.length === 0 ? (
              <EmptyRow span={7} search={search} matching="school collections">No school collections found</EmptyRow>
            ) : null}
          </TableBody>
        </Table>
      </TableFrame>
      {pager}
    </Box>
  );
}

export function SchoolOutstandingTab() {
  const { students, loading, load } = useSchoolData();
  const [search, setSearch] = useState('');
  const rows = useMemo(() => toBalanceRows(students), [students]);
  const b = summariseBalances(rows);
  const view = useMemo(() => {
    const q = search.toLowerCase();
    return rows
      .filter((r) => r.remaining > 0 && (!q || [r.name, r.studentNumber, r.className, r.termLabel].some((v) => v.toLowerCase().includes(q))))
      .sort((x, y) => y.remaining - x.remaining);
  }, [rows, search]);
  const { shown, pager } = usePaging(view, { testId: 'finance-pager' });
  if (loading) return <Spinner testId="finance-loading" />;
  return (
    <Box data-testid="school-outstanding">
      <SectionTitle title="Outstanding term fees" subtitle="Students with unpaid class fees for the current term — collect via Cashier." actions={refresh(() => void load())} />
      <FigureRow>
        <FigureCard label="Total outstanding" value={formatMoneyAbs(b.totalDue)} tone="warning" sub={`${countOf(b.outstandingCount, 'student')} with balance due${creditNote(b.totalCredit)}`} />
        <FigureCard label="Term fees billed" value={formatMoneyAbs(b.totalBilled)} sub="Across all enrolled classes" />
        <FigureCard label="Collected this term" value={formatMoneyAbs(b.totalPaid)} tone="success" sub={`${Math.round(b.collectionRate)}% collection rate`} />
      </FigureRow>
      <TextField size="small" fullWidth placeholder="Search student, class, term…" value={search} onChange={(e) => setSearch(e.target.value)} sx={{ mb: 2 }} />
      <TableFrame outlined>
        <Table size="small">
          <HeadRow cells={['Student', 'Class', 'Term', 'Progress', 'Term fee', 'Paid', 'Balance']} nowrap={false} />
          <TableBody>
            {shown.map((r) => (
              <TableRow key={r._id}>
                <TableCell>
                  {r.name} <Chip size="small" variant="outlined" label={r.studentNumber} />
                </TableCell>
                <TableCell>{r.className || '—'}</TableCell>
                <TableCell>{r.termLabel || 'Current term'}</TableCell>
                <TableCell sx={{ minWidth: 120 }}>
                  <Meter label="Term fees paid" value={r.percentPaid} />
                  <Typography variant="caption">{Math.round(r.percentPaid)}%</Typography>
                </TableCell>
                <TableCell>{formatMoneyAbs(r.feesPerTerm)}</TableCell>
                <TableCell>{formatMoneyAbs(r.paidThisTerm)}</TableCell>
                <TableCell sx={{ color: 'warning.dark' }}>{formatMoneyAbs(r.remaining)}</TableCell>
              </TableRow>
            ))}
            {view.length === 0 ? (
              <EmptyRow span={7}>{search ? 'No matching outstanding balances' : 'All term fees collected'}</EmptyRow>
            ) : null}
          </TableBody>
        </Table>
      </TableFrame>
      {pager}
    </Box>
  );
}
