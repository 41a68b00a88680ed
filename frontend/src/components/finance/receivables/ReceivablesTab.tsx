// Accounts receivable: invoices, school-fee balances and collected money in one list.
import { useCallback, useEffect, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Chip from '@mui/material/Chip';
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
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import DeleteOutlineRounded from '@mui/icons-material/DeleteOutlineRounded';
import RefreshRounded from '@mui/icons-material/RefreshRounded';
import SendRounded from '@mui/icons-material/SendRounded';
import { useAuth } from '@/platform/session';
import * as finance from '@/platform/services/finance';
import { tail } from '../dates';
import { shortDate } from '@/platform/formats';
import { formatMoneyAbs } from '@/platform/formats';
import { useOrg } from '@/platform/session';
import { MonthLine, SharePie, DateField, StatusChip, FigureRow, Spinner, ChartCard, EmptyRow, FigureCard, SectionTitle, useNotice, useServerPaging, useAfterPaint, ChartSpace, LoadError, NumberField, TableFrame, HeadRow } from '@/kit';
import { invoicePayload, isOverdue, receivablesCaption, type InvoiceLine, type Receivable } from './receivableRules';

const NEW_LINE: InvoiceLine = { description: '', quantity: 1, unitPrice: 0, total: 0 };
const EMPTY_FORM = { customerName: '', customerEmail: '', dueDate: '', lines: [NEW_LINE] };
const STATUS_COLORS = { paid: 'success', collected: 'success', sent: 'info', overdue: 'error', draft: 'default', outstanding: 'warning' } as const;

/** The figures of no receivables, for a session without a company. */
const NO_RECEIVABLES: finance.ReceivablesPage = {
  total: 0,
  page: 0,
  pageSize: 25,
  rows: [],
  figures: { total: 0, overdue: 0, overdueCount: 0, month: 0, paid: 0, paidCount: 0, invoiceCount: 0, collectionCount: 0, schoolCount: 0 },
  byStatus: [],
  trend: { keys: [], values: [] },
};

export default function ReceivablesTab() {
  const { isLoaded } = useAuth();
  return isLoaded ? <ReceivablesView /> : <Spinner testId="finance-loading" text="Loading invoices..." />;
}

function ReceivablesView() {
  const { orgId, userKey } = useOrg();
  const [status, setStatus] = useState('all');
  const [search, setSearch] = useState('');
  const [open, setOpen] = useState(false);
  const [form, setForm] = useState(EMPTY_FORM);
  const { show, element: bar } = useNotice({ duration: 6000, position: 'right', testId: 'finance-message' });

  // The back end merges the invoices, school balances and collections, works out the figures over all of
  // them and sends one page of the filtered list.
  const load = useCallback(
    (page: number, pageSize: number) =>
      orgId ? finance.getReceivablesPage(orgId, { status, search }, { page, pageSize }) : Promise.resolve({ success: true, data: NO_RECEIVABLES }),
    [orgId, status, search],
  );
  const { data, loading, error, reload, pager } = useServerPaging(load, {
    testId: 'finance-pager',
    resetKey: `${orgId ?? ''}|${userKey ?? ''}|${status}|${search}`,
  });
  // The figures and the list are drawn first, the charts one paint later.
  const charts = useAfterPaint(data !== null);
  useEffect(() => {
    if (!error) return;
    console.error('Error loading receivables:', error);
    show('Failed to load receivables', 'error');
  }, [error, show]);
  const formTotal = form.lines.reduce((s, l) => s + l.quantity * l.unitPrice, 0);

  const setLine = (i: number, patch: Partial<InvoiceLine>) =>
    setForm((f) => ({
      ...f,
      lines: f.lines.map((l, j) => {
        if (j !== i) return l;
        const next = { ...l, ...patch };
        return { ...next, total: next.quantity * next.unitPrice };
      }),
    }));

  const create = async () => {
    if (!orgId) return;
    try {
      const reply = await finance.createInvoice(invoicePayload(orgId, form));
      if (reply.success) {
        show('Invoice created successfully');
        setOpen(false);
        setForm(EMPTY_FORM);
        void reload();
      } else show(reply.error || 'Failed to create invoice', 'error');
    } catch {
      show('Failed to create invoice', 'error');
    }
  };

  const send = async (r: Receivable) => {
    try {
      const reply = await finance.updateInvoice(r.invoiceId ?? '', { status: 'sent' });
      if (reply.success) {
        show('Invoice sent successfully');
        void reload();
      }
    } catch {
      show('Failed to send invoice', 'error');
    }
  };

  if (loading) return <Spinner testId="finance-loading" text="Loading invoices..." />;
  if (!data)
    return (
      <Box data-testid="finance-receivables">
        <LoadError error={error} onRetry={() => void reload()} context="Could not load the receivables." />
        {bar}
      </Box>
    );
  const { figures, byStatus, trend } = data;
  const rows = data.rows as unknown as Receivable[];

  const countLine = [
    `${data.total} ${data.total === 1 ? 'record' : 'records'} found`,
    figures.collectionCount ? `${figures.collectionCount} POS/cashier collection${figures.collectionCount === 1 ? '' : 's'}` : '',
    figures.schoolCount ? `${figures.schoolCount} school fee balance${figures.schoolCount === 1 ? '' : 's'}` : '',
  ]
    .filter(Boolean)
    .join(' · ');

  return (
    <Box data-testid="finance-receivables">
      <SectionTitle
        title="Accounts Receivable Management"
        subtitle="Create, track, and manage customer invoices"
        actions={
          <>
            <Tooltip title="Refresh">
              <IconButton onClick={() => void reload()}>
                <RefreshRounded />
              </IconButton>
            </Tooltip>
            <Button variant="contained" onClick={() => setOpen(true)} data-testid="invoice-new">
              Create Invoice
            </Button>
          </>
        }
      />
      <FigureRow>
        <FigureCard label="Total Receivables" value={formatMoneyAbs(figures.total)} tone="info" sub={receivablesCaption(figures)} testId="recv-total" />
        <FigureCard label="Overdue" value={formatMoneyAbs(figures.overdue)} tone="error" sub={`${figures.overdueCount} overdue`} />
        <FigureCard label="This Month" value={formatMoneyAbs(figures.month)} tone="success" sub="Total invoiced" />
        <FigureCard label="Paid" value={formatMoneyAbs(figures.paid)} tone="success" sub={`${figures.paidCount} paid`} testId="recv-paid" />
      </FigureRow>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
        <ChartCard title="Invoice Status" subtitle="Distribution by status">
            {charts ? <SharePie height={250} data={byStatus} colors={['#4caf50', '#2196f3', '#ff9800', '#f44336', '#9c27b0', '#00bcd4']} empty="No invoice data available" /> : <ChartSpace />}
        </ChartCard>
        <ChartCard title="Invoice Trend" subtitle="Last 6 months">
            {charts ? <MonthLine height={250} keys={trend.keys} values={trend.values} color="#2196f3" empty="No trend data available" /> : <ChartSpace />}
        </ChartCard>
      </Stack>
      <Card variant="outlined">
        <CardContent>
          <Typography fontWeight={700}>Receivable Records</Typography>
          <Typography variant="body2" color="text.secondary">
            {countLine}
          </Typography>
          <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} sx={{ my: 2 }}>
            <TextField size="small" placeholder="Search customer, student, reference…" value={search} onChange={(e) => setSearch(e.target.value)} sx={{ flex: 1 }} />
            <TextField select size="small" label="Status" value={status} onChange={(e) => setStatus(e.target.value)} sx={{ minWidth: 200 }}>
              <MenuItem value="all">All Status</MenuItem>
              <MenuItem value="draft">Draft</MenuItem>
              <MenuItem value="sent">Sent</MenuItem>
              <MenuItem value="paid">Paid</MenuItem>
              <MenuItem value="overdue">Overdue</MenuItem>
              <MenuItem value="outstanding">School outstanding</MenuItem>
              <MenuItem value="collected">POS / Cashier collected</MenuItem>
            </TextField>
          </Stack>
          <TableFrame>
            <Table size="small" data-testid="receivable-table">
              <HeadRow cells={['Reference', 'Customer', 'Due / Term', 'Status', 'Amount', 'Actions']} nowrap={false} />
              <TableBody>
                {rows.map((r) => (
                  <ReceivableRow key={r._id} r={r} onSend={() => void send(r)} />
                ))}
                {data.total === 0 ? (
                  <EmptyRow span={6} hint={search || status !== 'all' ? 'Try adjusting your search or filter criteria' : 'Create invoices or record school fee balances with remaining amounts'}>No receivables found</EmptyRow>
                ) : null}
              </TableBody>
            </Table>
          </TableFrame>
          {pager}
        </CardContent>
      </Card>
      <Dialog open={open} onClose={() => setOpen(false)} fullWidth maxWidth="md">
        <DialogTitle>
          Create New Invoice
          <Typography variant="body2" color="text.secondary">
            Add a new invoice for your customer
          </Typography>
        </DialogTitle>
        <DialogContent>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
              <TextField label="Customer Name" fullWidth value={form.customerName} onChange={(e) => setForm({ ...form, customerName: e.target.value })} slotProps={{ htmlInput: { 'data-testid': 'invoice-customer' } }} />
              <TextField label="Customer Email" type="email" fullWidth value={form.customerEmail} onChange={(e) => setForm({ ...form, customerEmail: e.target.value })} />
            </Stack>
            <DateField label="Due Date" value={form.dueDate} onChange={(v) => setForm({ ...form, dueDate: v })} />
            <Stack direction="row" justifyContent="space-between" alignItems="center">
              <Typography fontWeight={700}>Invoice Line Items</Typography>
              <Button size="small" onClick={() => setForm((f) => ({ ...f, lines: [...f.lines, NEW_LINE] }))}>
                Add Item
              </Button>
            </Stack>
            {form.lines.map((l, i) => (
              <Stack key={i} direction={{ xs: 'column', sm: 'row' }} spacing={1} alignItems={{ sm: 'center' }}>
                <TextField size="small" label="Description" value={l.description} onChange={(e) => setLine(i, { description: e.target.value })} sx={{ flex: 2 }} slotProps={{ htmlInput: { 'data-testid': `invoice-line-${i}-description` } }} />
                <NumberField size="small" label="Qty" integer value={l.quantity} onChange={(n) => setLine(i, { quantity: n })} sx={{ width: { sm: 90 } }} slotProps={{ htmlInput: { 'data-testid': `invoice-line-${i}-qty` } }} />
                <NumberField size="small" label="Unit Price" value={l.unitPrice} onChange={(n) => setLine(i, { unitPrice: n })} sx={{ width: { sm: 140 } }} slotProps={{ input: { startAdornment: <InputAdornment position="start">$</InputAdornment> }, htmlInput: { 'data-testid': `invoice-line-${i}-price` } }} />
                <TextField size="small" label="Total" value={formatMoneyAbs(l.quantity * l.unitPrice)} sx={{ width: { sm: 130 } }} slotProps={{ input: { readOnly: true } }} />
                <IconButton aria-label="Remove line" disabled={form.lines.length === 1} onClick={() => setForm((f) => ({ ...f, lines: f.lines.filter((_, j) => j !== i) }))}>
                  <DeleteOutlineRounded />
                </IconButton>
              </Stack>
            ))}
            <Typography fontWeight={700} textAlign="right">
              Total Amount {formatMoneyAbs(formTotal)}
            </Typography>
          </Stack>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setOpen(false)}>Cancel</Button>
          <Button variant="contained" onClick={() => void create()} data-testid="invoice-save">
            Create Invoice
          </Button>
        </DialogActions>
      </Dialog>
      {bar}
    </Box>
  );
}

function ReceivableRow({ r, onSend }: { r: Receivable; onSend: () => void }) {
  const school = r.source === 'school_fee';
  const collected = r.source === 'pos' || r.source === 'cashier';
  return (
    <TableRow hover>
      <TableCell>
        {school ? (
          <Stack direction="row" spacing={1} alignItems="center">
            <span>{r.studentNumber}</span>
            <Chip size="small" label="School fees" />
          </Stack>
        ) : collected ? (
          <Stack direction="row" spacing={1} alignItems="center">
            <span>{r.description || (r.source === 'pos' ? 'POS' : 'Cashier')}</span>
            <Chip size="small" label={r.source === 'pos' ? 'POS' : 'Cashier'} color={r.source === 'pos' ? 'primary' : 'secondary'} />
          </Stack>
        ) : (
          `#${tail(r.invoiceId)}`
        )}
      </TableCell>
      <TableCell>
        <Typography variant="body2">{r.customerName || 'N/A'}</Typography>
        <Typography variant="caption" color="text.secondary">
          {school ? r.description : collected ? r.receivedBy || r.description : r.customerEmail}
        </Typography>
      </TableCell>
      <TableCell>
        {school ? r.termLabel || 'Current term' : shortDate(collected ? r.createdAt : r.dueDate)}
        {isOverdue(r) ? <Chip size="small" color="error" label="OVERDUE" sx={{ ml: 1 }} /> : null}
      </TableCell>
      <TableCell>
        <StatusChip status={r.status} fallback="draft" colors={STATUS_COLORS} />
      </TableCell>
      <TableCell>
        {school ? (
          <>
            <Typography sx={{ color: 'warning.dark', fontWeight: 600 }}>{formatMoneyAbs(r.remaining || r.total)}</Typography>
            <Typography variant="caption" color="text.secondary">
              of {formatMoneyAbs(r.total)} term fees
            </Typography>
          </>
        ) : (
          <Typography sx={{ color: collected ? 'success.dark' : 'info.dark', fontWeight: 600 }}>{formatMoneyAbs(r.total)}</Typography>
        )}
      </TableCell>
      <TableCell>
        {r.source === 'invoice' && r.status === 'draft' ? (
          <Tooltip title="Send Invoice">
            <IconButton size="small" onClick={onSend} data-testid="invoice-send">
              <SendRounded fontSize="small" />
            </IconButton>
          </Tooltip>
        ) : null}
      </TableCell>
    </TableRow>
  );
}
