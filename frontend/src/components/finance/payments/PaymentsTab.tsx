// Payment collections: every payment of the organisation, with figures,
// charts, filters and the form that records one.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Chip from '@mui/material/Chip';
import CircularProgress from '@mui/material/CircularProgress';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import IconButton from '@mui/material/IconButton';
import InputAdornment from '@mui/material/InputAdornment';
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
import VisibilityRounded from '@mui/icons-material/VisibilityRounded';
import * as finance from '@/platform/services/finance';
import { tail } from '../dates';
import { shortDate, shortTime } from '@/platform/formats';
import { formatMoney, formatMoneyAbs } from '@/platform/formats';
import { useOrg } from '@/platform/session';
import { paymentPayload, paymentRowOf, sourceOf, underscoreToBlank } from './paymentRules';
import { countOf } from '@/platform/formats';
import { MonthLine, SharePie, StatusChip, FigureRow, Spinner, ChartCard, EmptyRow, FigureCard, SectionTitle, useNotice, useServerPaging, useAfterPaint, ChartSpace, LoadError, TableFrame, IconAction } from '@/kit';
import { listOrNull } from '@/platform/bridge/replies';
import { anyErrorText } from '@/platform/formats/messages';

const EMPTY_FORM = { invoiceId: '', amount: '', method: 'bank_transfer', status: 'pending', reference: '', notes: '' };
const STATUS_COLORS = { completed: 'success', pending: 'warning', failed: 'error', 'paid out': 'error' } as const;

/** The figures of no payments, for a session without a company. */
const NO_PAYMENTS: finance.PaymentsPage = {
  total: 0,
  page: 0,
  pageSize: 25,
  rows: [],
  figures: { paid: 0, pending: 0, month: 0, failed: 0, count: 0, pendingCount: 0 },
  methods: [],
  trend: { keys: [], values: [] },
};

export default function PaymentsTab() {
  const { isLoaded } = useOrg();
  return isLoaded ? <PaymentsView /> : <Spinner testId="finance-loading" text="Loading payments..." />;
}

function PaymentsView() {
  const { orgId, userKey } = useOrg();
  const [status, setStatus] = useState('all');
  const [method, setMethod] = useState('all');
  const [search, setSearch] = useState('');
  const [open, setOpen] = useState(false);
  const [form, setForm] = useState(EMPTY_FORM);
  const invoices = useInvoiceChoices(orgId);
  const { show, element: bar } = useNotice({ duration: 6000, position: 'right', testId: 'finance-message' });

  // The back end works out the figures over every payment and sends one page of the filtered list.
  const load = useCallback(
    (page: number, pageSize: number) =>
      orgId ? finance.getPaymentsPage(orgId, { status, method, search }, { page, pageSize }) : Promise.resolve({ success: true, data: NO_PAYMENTS }),
    [orgId, status, method, search],
  );
  const { data, loading, refreshing, error, reload, pager } = useServerPaging(load, {
    testId: 'finance-pager',
    resetKey: `${orgId ?? ''}|${userKey ?? ''}|${status}|${method}|${search}`,
  });
  // The figures and the list are drawn first, the charts one paint later.
  const charts = useAfterPaint(data !== null);
  useEffect(() => {
    if (!error) return;
    console.error('Error loading payments:', error);
    show('Failed to load payments', 'error');
  }, [error, show]);
  const filtered = status !== 'all' || method !== 'all' || search !== '';

  const openForm = () => {
    setOpen(true);
    invoices.load();
  };

  const save = async () => {
    if (!orgId || !form.amount) {
      show('Please fill in all required fields', 'error');
      return;
    }
    try {
      const reply = await finance.createPayment(paymentPayload(orgId, form));
      if (reply.success) {
        show('Payment recorded successfully');
        setOpen(false);
        setForm(EMPTY_FORM);
        void reload();
      } else show(reply.error || 'Failed to record payment', 'error');
    } catch {
      show('Failed to record payment', 'error');
    }
  };

  if (loading) return <Spinner testId="finance-loading" text="Loading payments..." />;
  if (!data)
    return (
      <Box data-testid="finance-payments">
        <LoadError error={error} onRetry={() => void reload()} context="Could not load the payments." />
        {bar}
      </Box>
    );
  const { figures, methods, trend } = data;

  return (
    <Box data-testid="finance-payments">
      <SectionTitle
        title="Payment Collections"
        subtitle="Invoice payments, POS sales, and cashier receipts"
        actions={
          <>
            <IconAction title="Refresh" onClick={() => void reload()} disabled={refreshing}>
              <RefreshRounded />
            </IconAction>
            <Button variant="contained" onClick={openForm} data-testid="payment-new">
              Record Payment
            </Button>
          </>
        }
      />
      <FigureRow>
        <FigureCard label="Total Paid" value={formatMoneyAbs(figures.paid)} tone="success" sub={countOf(figures.count, 'payment')} testId="pay-total" />
        <FigureCard label="Pending" value={formatMoneyAbs(figures.pending)} tone="warning" sub={`${figures.pendingCount} pending`} />
        <FigureCard label="This Month" value={formatMoneyAbs(figures.month)} tone="info" sub="Completed payments" />
        <FigureCard label="Failed" value={String(figures.failed)} tone="error" sub="Require attention" />
      </FigureRow>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
        <ChartCard title="Payment Methods" subtitle="Distribution breakdown">
            {charts ? <SharePie height={250} data={methods} colors={['#4caf50', '#2196f3', '#ff9800', '#9c27b0', '#f44336', '#00bcd4']} empty="No payment data available" /> : <ChartSpace />}
        </ChartCard>
        <ChartCard title="Payment Trend" subtitle="Last 6 months">
            {charts ? <MonthLine height={250} keys={trend.keys} values={trend.values} color="#4caf50" empty="No trend data available" /> : <ChartSpace />}
        </ChartCard>
      </Stack>
      <Card variant="outlined">
        <CardContent>
          <Typography fontWeight={700}>Payment Records</Typography>
          <Typography variant="body2" color="text.secondary" data-testid="payment-count">
            {data.total} {data.total === 1 ? 'payment' : 'payments'} found
          </Typography>
          <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} sx={{ my: 2 }}>
            <TextField size="small" placeholder="Search payments..." value={search} onChange={(e) => setSearch(e.target.value)} sx={{ flex: 1 }} slotProps={{ htmlInput: { 'data-testid': 'payment-search' } }} />
            <TextField select size="small" label="Status" value={status} onChange={(e) => setStatus(e.target.value)} sx={{ minWidth: 150 }}>
              <MenuItem value="all">All Status</MenuItem>
              <MenuItem value="completed">Completed</MenuItem>
              <MenuItem value="pending">Pending</MenuItem>
              <MenuItem value="failed">Failed</MenuItem>
            </TextField>
            <TextField select size="small" label="Method" value={method} onChange={(e) => setMethod(e.target.value)} sx={{ minWidth: 150 }}>
              <MenuItem value="all">All Methods</MenuItem>
              <MenuItem value="bank_transfer">Bank Transfer</MenuItem>
              <MenuItem value="credit_card">Credit Card</MenuItem>
              <MenuItem value="cash">Cash</MenuItem>
              <MenuItem value="check">Check</MenuItem>
            </TextField>
          </Stack>
          <TableFrame>
            <Table size="small" data-testid="payment-table">
              <TableHead>
                <TableRow>
                  {['Date', 'Source', 'Payment Method', 'Reference', 'Status', 'Amount', 'Actions'].map((h) => (
                    <TableCell key={h} align={h === 'Amount' ? 'right' : 'left'}>
                      {h}
                    </TableCell>
                  ))}
                </TableRow>
              </TableHead>
              <TableBody>
                {data.rows.map((p, i) => {
                  const src = sourceOf(p);
                  const row = paymentRowOf(p);
                  return (
                    <TableRow key={String(p._id ?? i)} hover>
                      <TableCell>
                        <Typography variant="body2">{shortDate(p.createdAt)}</Typography>
                        <Typography variant="caption" color="text.secondary">
                          {shortTime(p.createdAt)}
                        </Typography>
                      </TableCell>
                      <TableCell>
                        <Chip size="small" label={src.label} color={src.color} />
                        {p.invoiceId ? <Typography variant="caption" display="block">#{tail(p.invoiceId)}</Typography> : null}
                        {p.receivedBy ? <Typography variant="caption" display="block" color="text.secondary">{String(p.receivedBy)}</Typography> : null}
                      </TableCell>
                      <TableCell>{p.method ? underscoreToBlank(p.method) : 'N/A'}</TableCell>
                      <TableCell>
                        {row.reference}
                        {row.detail ? <Typography variant="caption" display="block" color="text.secondary">{row.detail}</Typography> : null}
                      </TableCell>
                      <TableCell>
                        <StatusChip status={row.status} fallback="pending" colors={STATUS_COLORS} />
                      </TableCell>
                      <TableCell align="right" sx={{ color: row.outgoing ? 'error.main' : 'success.dark', fontWeight: 600, whiteSpace: 'nowrap' }} data-testid="payment-amount-cell">
                        {formatMoney(row.amount)}
                      </TableCell>
                      <TableCell>
                        <Tooltip title="View Details">
                          <IconButton size="small">
                            <VisibilityRounded fontSize="small" />
                          </IconButton>
                        </Tooltip>
                      </TableCell>
                    </TableRow>
                  );
                })}
                {data.total === 0 ? (
                  <EmptyRow span={7} hint={filtered ? 'Try adjusting your search or filter criteria' : 'Start recording payments to see them here'}>No payments found</EmptyRow>
                ) : null}
              </TableBody>
            </Table>
          </TableFrame>
          {pager}
        </CardContent>
      </Card>
      <Dialog open={open} onClose={() => setOpen(false)} fullWidth maxWidth="sm">
        <DialogTitle>
          Record New Payment
          <Typography variant="body2" color="text.secondary">
            Create a new payment record
          </Typography>
        </DialogTitle>
        <DialogContent>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <TextField select label="Invoice (Optional)" value={form.invoiceId} error={!!invoices.error} helperText={invoices.error ? 'Could not load the invoices; a payment can still be recorded without one' : undefined} onChange={(e) => setForm({ ...form, invoiceId: e.target.value })} slotProps={{ select: { SelectDisplayProps: { 'data-testid': 'payment-invoice' } as object } }}>
              <MenuItem value="">None</MenuItem>
              {invoices.items}
              {invoices.loading ? (
                <MenuItem disabled value="__loading" data-testid="payment-invoice-loading">
                  <CircularProgress size={16} sx={{ mr: 1 }} /> Loading invoices…
                </MenuItem>
              ) : null}
            </TextField>
            <TextField label="Amount" type="number" required value={form.amount} onChange={(e) => setForm({ ...form, amount: e.target.value })} slotProps={{ input: { startAdornment: <InputAdornment position="start">$</InputAdornment> }, htmlInput: { 'data-testid': 'payment-amount' } }} />
            <TextField select label="Payment Method" value={form.method} onChange={(e) => setForm({ ...form, method: e.target.value })}>
              <MenuItem value="bank_transfer">Bank Transfer</MenuItem>
              <MenuItem value="card">Card</MenuItem>
              <MenuItem value="cash">Cash</MenuItem>
              <MenuItem value="paynow">PayNow</MenuItem>
              <MenuItem value="check">Check</MenuItem>
            </TextField>
            <TextField select label="Status" value={form.status} onChange={(e) => setForm({ ...form, status: e.target.value })} slotProps={{ select: { SelectDisplayProps: { 'data-testid': 'payment-status' } as object } }}>
              <MenuItem value="pending">Pending</MenuItem>
              <MenuItem value="completed">Completed</MenuItem>
              <MenuItem value="failed">Failed</MenuItem>
            </TextField>
            <TextField label="Reference Number" placeholder="Transaction reference or check number" value={form.reference} onChange={(e) => setForm({ ...form, reference: e.target.value })} />
            <TextField label="Notes" multiline rows={3} placeholder="Additional notes or comments..." value={form.notes} onChange={(e) => setForm({ ...form, notes: e.target.value })} />
          </Stack>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setOpen(false)}>Cancel</Button>
          <Button variant="contained" onClick={() => void save()} data-testid="payment-save">
            Record Payment
          </Button>
        </DialogActions>
      </Dialog>
      {bar}
    </Box>
  );
}

/**
 * The unpaid invoices the form offers, read each time the form opens (the
 * tab itself never needs them); the earlier list stays while a read is out.
 */
function useInvoiceChoices(orgId: string | null | undefined) {
  const [list, setList] = useState<finance.InvoiceChoice[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const seq = useRef(0);
  const load = useCallback(() => {
    const mine = ++seq.current;
    setLoading(true);
    setError(null);
    finance
      .getPaymentInvoiceChoices(orgId)
      .then((reply) => {
        if (mine !== seq.current) return;
        const rows = listOrNull(reply);
        if (rows) setList(rows as finance.InvoiceChoice[]);
        else setError(reply?.error ?? 'The reply was not understood');
      })
      .catch((err: unknown) => {
        if (mine === seq.current) setError(anyErrorText(err));
      })
      .finally(() => {
        if (mine === seq.current) setLoading(false);
      });
  }, [orgId]);
  // Made once per list: the form draws again on every key typed, and an organisation may have thousands.
  const items = useMemo(
    () =>
      list.map((i) => (
        <MenuItem key={String(i._id)} value={String(i._id)}>
          #{tail(i.invoiceId)} - {formatMoneyAbs(i.total)}
        </MenuItem>
      )),
    [list],
  );
  return { items, loading, error, load };
}
