// The /cashier register: the day's money in and out, filters, export and
// the details of one transaction.
import { useCallback, useEffect, useMemo, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import CircularProgress from '@mui/material/CircularProgress';
import Drawer from '@mui/material/Drawer';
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
import AddRounded from '@mui/icons-material/AddRounded';
import CloseRounded from '@mui/icons-material/CloseRounded';
import DownloadRounded from '@mui/icons-material/DownloadRounded';
import FilterListRounded from '@mui/icons-material/FilterListRounded';
import RefreshRounded from '@mui/icons-material/RefreshRounded';
import { useAuth } from '@/platform/session';
import { downloadCsv, todayUtc } from '@/platform/files';
import * as finance from '@/platform/services/finance';
import { localDateText, localeText, timeOf } from '@/platform/formats';
import { DEFAULT_FINANCE_SETTINGS, type AccountCategory, type PaymentType } from '@/components/finance/money';
import { formatMoney, formatWholeMoney, toAmount } from '@/platform/formats';
import { useOrg } from '@/platform/session';
import { cashierCsv, cashierDisplayName, cashierQuery, isOutgoing, NO_FILTER, TYPE_COLORS, TYPE_LABELS, viewTransactions, type CashierFilter } from './cashierRules';
import { PaymentDialog } from './PaymentDialog';
import { ReceiptDialog } from './ReceiptDialog';
import { Clock } from './Clock';
import { countOf } from '@/platform/formats';
import { DateField, emptyListText, FigureCard, useNotice, useServerPaging, TableFrame, IconAction, Meter } from '@/kit';
import { recordOf, listOrNull, type Rec } from '@/platform/bridge/replies';

const whenText = (v: unknown) =>
  ((d) => (d ? localeText(d, 'en-US', { month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' }) : '—'))(timeOf(v));
const longWhen = (v: unknown) =>
  ((d) => (d ? localeText(d, 'en-US', { weekday: 'short', month: 'long', day: 'numeric', year: 'numeric', hour: '2-digit', minute: '2-digit' }) : '—'))(timeOf(v));
const NO_FIGURES: finance.CashierFiguresReply = { moneyIn: 0, moneyOut: 0, refunds: 0, withdrawals: 0, net: 0, count: 0, average: 0, byCategory: [], byPaymentType: [] };
const signed = (tx: Rec) => `${isOutgoing(tx.type) ? '−' : '+'}${formatMoney(Math.abs(toAmount(tx.amount)))}`;

function Breakdown({ title, rows }: { title: string; rows: Array<{ name: string; value: number }> }) {
  if (rows.length === 0) return null;
  const max = Math.max(1, ...rows.map((r) => Math.abs(r.value)));
  return (
    <Card variant="outlined" sx={{ flex: 1, minWidth: 0, p: 2 }}>
      <Typography fontWeight={700} sx={{ mb: 1 }}>
        {title}
      </Typography>
      {rows.map((r) => (
        <Box key={r.name} sx={{ mb: 1 }}>
          <Stack direction="row" justifyContent="space-between">
            <Typography variant="body2" noWrap sx={{ minWidth: 0 }}>
              {r.name}
            </Typography>
            <Typography variant="body2" fontWeight={600} color={r.value < 0 ? 'error' : undefined}>
              {formatWholeMoney(r.value)}
            </Typography>
          </Stack>
          <Meter label={`${r.name} share`} value={(Math.abs(r.value) / max) * 100} sx={{ height: 6, borderRadius: 3 }} />
        </Box>
      ))}
    </Card>
  );
}

function DetailRow({ label, value, color }: { label: string; value: string; color?: string }) {
  return (
    <Stack direction="row" justifyContent="space-between" spacing={2} sx={{ py: 0.75, borderBottom: 1, borderColor: 'divider' }}>
      <Typography variant="body2" color="text.secondary">
        {label}
      </Typography>
      <Typography variant="body2" sx={{ color, textAlign: 'right', wordBreak: 'break-word' }}>
        {value}
      </Typography>
    </Stack>
  );
}

export default function CashierPage() {
  const { isLoaded, user } = useAuth();
  const { orgId } = useOrg();
  const cashierName = cashierDisplayName(user as Rec | null);
  const [categories, setCategories] = useState<AccountCategory[]>(DEFAULT_FINANCE_SETTINGS.accountCategories);
  const [paymentTypes, setPaymentTypes] = useState<PaymentType[]>(DEFAULT_FINANCE_SETTINGS.paymentTypes);
  const [category, setCategory] = useState<AccountCategory | null>(DEFAULT_FINANCE_SETTINGS.accountCategories[0]);
  const [paymentType, setPaymentType] = useState<PaymentType | null>(DEFAULT_FINANCE_SETTINGS.paymentTypes.find((t) => t.id === 'general-sale') ?? null);
  const [filter, setFilter] = useState<CashierFilter>(NO_FILTER);
  const [panel, setPanel] = useState(true);
  const [exporting, setExporting] = useState(false);
  const [detail, setDetail] = useState<Rec | null>(null);
  const [receiptTx, setReceiptTx] = useState<Rec | null>(null);
  const [dialog, setDialog] = useState(false);
  const { show, element: bar } = useNotice({ duration: 4000, position: 'center', testId: 'finance-message' });

  // The register asks the back end for the figures of what is in view and one page of it.
  const query = useMemo(() => cashierQuery(filter), [filter]);
  const load = useCallback((page: number, pageSize: number) => finance.getCashierView(null, query, { page, pageSize }), [query]);
  const paged = useServerPaging(load, { perPage: 50, testId: 'finance-pager', resetKey: JSON.stringify(query) });
  const { data, refreshing, reload, pager } = paged;
  const loading = paged.loading || !isLoaded;
  useEffect(() => {
    if (paged.error) show(paged.error || 'Failed to load cashier payments', 'error');
  }, [paged.error, show]);

  useEffect(() => {
    if (!orgId) return;
    finance
      .getFinanceSettings(orgId)
      .then((reply) => {
        const s = recordOf(reply);
        if (!s) return;
        const cats = ((s.accountCategories as AccountCategory[]) ?? []).filter((c) => c.enabled === true);
        const types = ((s.paymentTypes as PaymentType[]) ?? []).filter((t) => t.enabled === true);
        setCategories(cats);
        setPaymentTypes(types);
        setCategory((c) => cats.find((x) => x.id === c?.id) ?? cats[0] ?? null);
        setPaymentType((t) => types.find((x) => x.id === t?.id) ?? types[0] ?? null);
      })
      .catch(() => undefined);
  }, [orgId]);

  const figures = data?.figures ?? NO_FIGURES;
  const inView = data?.total ?? 0;
  const shown = (data?.rows ?? []) as Rec[];

  // The export takes every transaction in view, asked for when it is wanted.
  const exportCsv = async () => {
    setExporting(true);
    try {
      const list = listOrNull(await finance.getCashierTransactions(null));
      if (!list) show('Failed to load cashier payments', 'error');
      else downloadCsv(cashierCsv(viewTransactions(list, filter)), `cashier-${todayUtc()}.csv`);
    } catch {
      show('Failed to load cashier payments', 'error');
    } finally {
      setExporting(false);
    }
  };

  const quick = (k: 'today' | 'week' | 'month' | 'all') => {
    const today = new Date();
    const t = localDateText(today);
    if (k === 'all') setFilter((f) => ({ ...f, from: '', to: '' }));
    else if (k === 'today') setFilter((f) => ({ ...f, from: t, to: t }));
    else if (k === 'week') setFilter((f) => ({ ...f, from: localDateText(new Date(today.getFullYear(), today.getMonth(), today.getDate() - 7)), to: t }));
    else setFilter((f) => ({ ...f, from: localDateText(new Date(today.getFullYear(), today.getMonth(), 1)), to: t }));
  };

  if (loading && !data) {
    return (
      <Stack alignItems="center" spacing={2} sx={{ py: 8 }}>
        <CircularProgress />
        <Typography color="text.secondary">Opening your register…</Typography>
      </Stack>
    );
  }

  return (
    <Box sx={{ maxWidth: 1600, minWidth: 0 }} data-testid="cashier-page">
      <Card variant="outlined" sx={{ p: 2, mb: 2 }}>
        <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} alignItems={{ sm: 'center' }}>
          <Box sx={{ flex: 1, minWidth: 0 }}>
            <Typography variant="overline" color="primary">
              Cashier register
            </Typography>
            <Typography variant="h5" component="h1" fontWeight={800}>
              Hello, {cashierName}
            </Typography>
            <Typography variant="body2" color="text.secondary" data-testid="cashier-count">
              <Clock /> · {countOf(inView, 'payment')} in view
            </Typography>
          </Box>
          <IconAction title="Refresh" onClick={() => void reload()} disabled={refreshing}>
            <RefreshRounded />
          </IconAction>
          <Button size="large" variant="contained" startIcon={<AddRounded />} onClick={() => setDialog(true)} data-testid="cashier-new">
            Create transaction
          </Button>
        </Stack>
      </Card>
      <Stack direction="row" sx={{ flexWrap: 'wrap', gap: 2, mb: 2 }}>
        <FigureCard label="Net collected" value={formatMoney(figures.net)} sub="After refunds" tone="success" testId="cashier-net" />
        <FigureCard label="Money in" value={formatMoney(figures.moneyIn)} sub="Sales & deposits" testId="cashier-in" />
        <FigureCard
          label="Money out"
          value={formatMoney(figures.moneyOut)}
          sub={`Refunds ${formatMoney(figures.refunds)} · Spent ${formatMoney(figures.withdrawals)}`}
          tone="error"
          testId="cashier-out"
        />
        <FigureCard label="Transactions" value={String(figures.count)} sub={figures.count ? `Avg ${formatMoney(figures.average)}` : 'None yet'} />
      </Stack>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
        <Breakdown title="By category" rows={figures.byCategory} />
        <Breakdown title="By payment type" rows={figures.byPaymentType} />
      </Stack>
      <Card variant="outlined" sx={{ p: 2 }}>
        <Stack direction={{ xs: 'column', md: 'row' }} spacing={1} alignItems={{ md: 'center' }} sx={{ mb: 1 }}>
          <TextField size="small" placeholder="Search reference, type, description…" value={filter.search} onChange={(e) => setFilter({ ...filter, search: e.target.value })} sx={{ flex: 1 }} />
          <Stack direction="row" spacing={1} sx={{ flexWrap: 'wrap', gap: 1 }} alignItems="center">
            {[
              ['all', 'All'],
              ['sale', 'Sales'],
              ['deposit', 'Deposits'],
              ['refund', 'Refunds'],
              ['withdrawal', 'Withdrawals'],
            ].map(([k, label]) => (
              <Chip key={k} label={label} color={filter.type === k ? 'primary' : 'default'} variant={filter.type === k ? 'filled' : 'outlined'} onClick={() => setFilter({ ...filter, type: k })} />
            ))}
            <Tooltip title="Toggle filters">
              <IconButton color={panel ? 'primary' : 'default'} onClick={() => setPanel(!panel)}>
                <FilterListRounded />
              </IconButton>
            </Tooltip>
            <IconAction title="Export CSV" disabled={inView === 0 || exporting} onClick={() => void exportCsv()} data-testid="cashier-export">
              <DownloadRounded />
            </IconAction>
          </Stack>
        </Stack>
        {panel ? (
          <Stack direction={{ xs: 'column', md: 'row' }} spacing={1} alignItems={{ md: 'center' }} sx={{ mb: 2 }}>
            <DateField label="From" value={filter.from} onChange={(v) => setFilter((f) => ({ ...f, from: v }))} />
            <DateField label="To" value={filter.to} onChange={(v) => setFilter((f) => ({ ...f, to: v }))} />
            <Stack direction="row" spacing={1}>
              <Chip size="small" label="Today" onClick={() => quick('today')} />
              <Chip size="small" label="7 days" onClick={() => quick('week')} />
              <Chip size="small" label="This month" onClick={() => quick('month')} />
              <Chip size="small" label="All" onClick={() => quick('all')} />
            </Stack>
            <TextField select size="small" label="Category" value={filter.category} onChange={(e) => setFilter({ ...filter, category: e.target.value })} sx={{ minWidth: 150 }}>
              <MenuItem value="all">All</MenuItem>
              {categories.map((c) => (
                <MenuItem key={c.id} value={c.id}>
                  {c.name}
                </MenuItem>
              ))}
            </TextField>
            <TextField select size="small" label="Payment type" value={filter.paymentType} onChange={(e) => setFilter({ ...filter, paymentType: e.target.value })} sx={{ minWidth: 150 }}>
              <MenuItem value="all">All</MenuItem>
              {paymentTypes.map((t) => (
                <MenuItem key={t.id} value={t.id}>
                  {t.name}
                </MenuItem>
              ))}
            </TextField>
          </Stack>
        ) : null}
        <TableFrame maxHeight={640}>
          <Table size="small" stickyHeader data-testid="cashier-table">
            <TableHead>
              <TableRow>
                {['When', 'Type', 'Category', 'Payment', 'Details', 'Amount'].map((h) => (
                  <TableCell key={h} align={h === 'Amount' ? 'right' : 'left'}>
                    {h}
                  </TableCell>
                ))}
              </TableRow>
            </TableHead>
            <TableBody>
              {shown.map((tx, i) => (
                <TableRow key={String(tx._id ?? i)} hover sx={{ cursor: 'pointer' }} onClick={() => setDetail(tx)} data-testid="cashier-row">
                  <TableCell sx={{ whiteSpace: 'nowrap' }}>{whenText(tx.createdAt)}</TableCell>
                  <TableCell>
                    <Chip size="small" label={TYPE_LABELS[String(tx.type)] ?? String(tx.type ?? '')} color={TYPE_COLORS[String(tx.type) as 'sale'] ?? 'default'} />
                  </TableCell>
                  <TableCell>{String(tx.accountCategory || '—')}</TableCell>
                  <TableCell>{String(tx.paymentType || '—')}</TableCell>
                  <TableCell>
                    <Typography variant="body2">{String(tx.description || tx.reference || '—')}</Typography>
                    {tx.isSchoolPayment && tx.studentName ? (
                      <Chip size="small" variant="outlined" label={`${String(tx.studentName)}${tx.studentNumber ? ` · ${String(tx.studentNumber)}` : ''}`} />
                    ) : null}
                    {tx.reference && tx.description ? (
                      <Typography variant="caption" color="text.secondary" display="block">
                        Ref: {String(tx.reference)}
                      </Typography>
                    ) : null}
                  </TableCell>
                  <TableCell align="right" sx={{ color: isOutgoing(tx.type) ? 'error.main' : 'success.dark', fontWeight: 600, whiteSpace: 'nowrap' }}>
                    {signed(tx)}
                  </TableCell>
                </TableRow>
              ))}
              {inView === 0 && refreshing ? (
                <TableRow>
                  <TableCell colSpan={6} align="center">
                    <CircularProgress size={20} />
                  </TableCell>
                </TableRow>
              ) : null}
              {inView === 0 && !refreshing ? (
                <TableRow>
                  <TableCell colSpan={6} align="center" sx={{ py: 4 }}>
                    <Typography fontWeight={600}>{emptyListText('No payments yet', filter.search, 'payments')}</Typography>
                    <Typography variant="body2" color="text.secondary" sx={{ mb: 1 }}>
                      Record your first transaction or adjust filters
                    </Typography>
                    <Button variant="outlined" onClick={() => setDialog(true)}>
                      Create transaction
                    </Button>
                  </TableCell>
                </TableRow>
              ) : null}
            </TableBody>
          </Table>
        </TableFrame>
        {pager}
      </Card>
      <Drawer anchor="right" open={detail !== null} onClose={() => setDetail(null)}>
        {detail ? (
          <Box sx={{ width: { xs: '100vw', sm: 380 }, p: 2 }} data-testid="cashier-detail">
            <Stack direction="row" alignItems="center" spacing={1} sx={{ mb: 2 }}>
              <Typography variant="h6" sx={{ flex: 1 }}>
                Payment details
              </Typography>
              <Chip size="small" label={TYPE_LABELS[String(detail.type)] ?? String(detail.type ?? '')} color={TYPE_COLORS[String(detail.type) as 'sale'] ?? 'default'} />
              <IconButton aria-label="Close details" onClick={() => setDetail(null)}>
                <CloseRounded />
              </IconButton>
            </Stack>
            <Typography variant="h4" fontWeight={800} sx={{ mb: 2, color: isOutgoing(detail.type) ? 'error.main' : 'success.dark' }}>
              {signed(detail)}
            </Typography>
            <DetailRow label="Date" value={longWhen(detail.createdAt)} />
            <DetailRow label="Category" value={String(detail.accountCategory || '—')} />
            <DetailRow label="Payment type" value={String(detail.paymentType || '—')} />
            <DetailRow label="Reference" value={String(detail.reference || '—')} />
            <DetailRow label="Description" value={String(detail.description || '—')} />
            {detail.isSchoolPayment ? (
              <>
                <DetailRow label="Student" value={detail.studentName ? `${String(detail.studentName)}${detail.studentNumber ? ` (${String(detail.studentNumber)})` : ''}` : '—'} />
                {detail.className ? <DetailRow label="Class" value={String(detail.className)} /> : null}
                {detail.schoolTermLabel ? <DetailRow label="Term" value={String(detail.schoolTermLabel)} /> : null}
                {toAmount(detail.termFeesTotal) > 0 ? (
                  <>
                    <DetailRow label="Term fees" value={formatMoney(detail.termFeesTotal)} />
                    <DetailRow label="Paid this term" value={formatMoney(detail.termFeesPaid)} />
                    <DetailRow label="Remaining" value={formatMoney(detail.termFeesRemaining)} color={toAmount(detail.termFeesRemaining) > 0 ? 'error.main' : 'success.dark'} />
                    {toAmount(detail.termFeesCredit) > 0 ? <DetailRow label="Credit" value={formatMoney(detail.termFeesCredit)} color="success.dark" /> : null}
                  </>
                ) : null}
              </>
            ) : null}
            {detail.paymentMethod ? <DetailRow label="Method" value={String(detail.paymentMethod)} /> : null}
            <Button fullWidth variant="contained" sx={{ mt: 2 }} onClick={() => setReceiptTx(detail)}>
              View receipt
            </Button>
          </Box>
        ) : null}
      </Drawer>
      <PaymentDialog
        open={dialog}
        onClose={() => setDialog(false)}
        orgId={orgId}
        cashierName={cashierName}
        categories={categories}
        paymentTypes={paymentTypes}
        category={category}
        onCategory={setCategory}
        paymentType={paymentType}
        onPaymentType={setPaymentType}
        notify={show}
        onSaved={(tx) => {
          setDialog(false);
          if (tx) setReceiptTx(tx);
          void reload();
        }}
      />
      <ReceiptDialog tx={receiptTx} onClose={() => setReceiptTx(null)} />
      {bar}
    </Box>
  );
}
