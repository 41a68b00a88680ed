// Expense management: filter, sort, record, approve and reject expenses.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Checkbox from '@mui/material/Checkbox';
import Chip from '@mui/material/Chip';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import FormControlLabel from '@mui/material/FormControlLabel';
import IconButton from '@mui/material/IconButton';
import InputAdornment from '@mui/material/InputAdornment';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import TableSortLabel from '@mui/material/TableSortLabel';
import TextField from '@mui/material/TextField';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import CheckRounded from '@mui/icons-material/CheckRounded';
import CloseRounded from '@mui/icons-material/CloseRounded';
import EditRounded from '@mui/icons-material/EditRounded';
import { downloadCsv, todayUtc } from '@/platform/files';
import * as finance from '@/platform/services/finance';
import { formatMoneyAbs, toAmount } from '@/platform/formats';
import { useOrg } from '@/platform/session';
import { bulkMessage, decideAll, EXPENSE_CATEGORIES, expensePayload, expensesCsv, type ExpenseView } from './expenseRules';
import { countOf, localeText } from '@/platform/formats';
import { DateField, StatusChip, FigureRow, Spinner, EmptyRow, FigureCard, SectionTitle, useNotice, useServerPaging, TableFrame, useRowFocus } from '@/kit';
import { listOrNull, type Rec } from '@/platform/bridge/replies';

const emptyForm = () => ({ category: '', description: '', amount: '', date: todayUtc(), isRecurring: false, recurringFrequency: '', receipt: '' });
const STATUS_COLORS = { approved: 'success', pending: 'warning', rejected: 'error' } as const;
const rowDate = (v: unknown) => {
  const d = v ? new Date(v as string) : null;
  return d && !Number.isNaN(d.getTime()) ? localeText(d, 'en-US', { year: 'numeric', month: 'short', day: 'numeric' }, 'date') : '—';
};

// What a page without a company shows: no expenses.
const NO_EXPENSES: finance.ExpenseViewPage = {
  total: 0, page: 0, pageSize: 25, rows: [], totalAmount: 0, approvedAmount: 0, pendingAmount: 0, rejectedAmount: 0, pendingCount: 0, ids: [],
};

export default function ExpensesTab() {
  const { orgId, userKey } = useOrg();
  const [v, setV] = useState<ExpenseView>({ search: '', category: 'all', status: 'all', from: '', to: '', sortKey: 'date', direction: 'desc' });
  const [panel, setPanel] = useState(false);
  const [selected, setSelected] = useState<string[]>([]);
  const [open, setOpen] = useState(false);
  const [editing, setEditing] = useState<Rec | null>(null);
  const [form, setForm] = useState(emptyForm);
  const { show, element: bar } = useNotice({ duration: 6000, position: 'right', testId: 'finance-message' });

  // The back end searches, filters, orders and pages the expenses, and sums the figures over the whole view.
  const loadPage = useCallback(
    (page: number, pageSize: number) =>
      orgId ? finance.getExpenseView(orgId, v, page, pageSize) : Promise.resolve({ success: true as const, data: NO_EXPENSES }),
    [orgId, v],
  );
  const { data, loading, error, reload: load, pager } = useServerPaging(loadPage, { testId: 'finance-pager', resetKey: JSON.stringify([orgId, userKey, v]) });
  useEffect(() => {
    if (error) show('Failed to load expenses', 'error');
  }, [error, show]);
  const shown = data?.rows ?? [];
  const count = data?.total ?? 0;
  const ids = data?.ids ?? NO_EXPENSES.ids;
  // Looked up once per row: with every one of thousands of expenses selected, a search of the list per row freezes the page.
  const chosen = useMemo(() => new Set(selected), [selected]);
  const allSelected = ids.length > 0 && ids.every((id) => chosen.has(id));
  const filtering = !!(v.search || v.category !== 'all' || v.status !== 'all' || v.from || v.to);

  const sortBy = (key: ExpenseView['sortKey']) =>
    setV((s) => (s.sortKey === key ? { ...s, direction: s.direction === 'asc' ? 'desc' : 'asc' } : { ...s, sortKey: key, direction: 'desc' }));

  const save = async () => {
    if (!orgId || !form.category || !form.amount) {
      show('Please fill in all required fields', 'error');
      return;
    }
    const data = expensePayload(orgId, form);
    try {
      const reply = editing ? await finance.updateExpense(String(editing._id), data) : await finance.createExpense(data);
      if (reply.success) {
        show(editing ? 'Expense updated successfully' : 'Expense recorded successfully');
        setOpen(false);
        setEditing(null);
        setForm(emptyForm());
        void load();
      } else show(reply.error || 'Failed to record expense', 'error');
    } catch {
      show('Failed to record expense', 'error');
    }
  };

  // A decided row loses its buttons: the keyboard moves on to the next row, else to the list.
  const table = useRef<HTMLTableElement>(null);
  const focus = useRowFocus(table, data);
  const decideOne = async (e: Rec, status: 'approved' | 'rejected') => {
    focus.mark(String(e._id), status === 'approved' ? 'expense-approve' : 'expense-reject');
    try {
      const reply = await finance.updateExpense(String(e._id), { status });
      if (reply.success) {
        show(status === 'approved' ? 'Expense approved' : 'Expense rejected');
        void load();
      } else focus.forget();
    } catch {
      focus.forget();
      show(status === 'approved' ? 'Failed to approve expense' : 'Failed to reject expense', 'error');
    }
  };

  const decideSelected = async (status: 'approved' | 'rejected') => {
    const outcome = await decideAll(selected, status, finance.updateExpense);
    // A failure is named by its expense: those of other pages are looked up in the whole list.
    const known = new Map(shown.map((e) => [String(e._id), e]));
    if (outcome.failures.some((f) => !known.has(f.id))) {
      const all = listOrNull(await finance.getExpensesByOrg(orgId).catch(() => null));
      for (const e of all ?? []) if (!known.has(String(e._id))) known.set(String(e._id), e);
    }
    const describe = (id: string) => {
      const e = known.get(id);
      return e ? `${String(e.description || e.category || 'Expense')} (${formatMoneyAbs(e.amount)})` : id;
    };
    show(bulkMessage(outcome, status, describe), outcome.failures.length ? 'warning' : 'success');
    setSelected([]);
    void load();
  };

  const exportCsv = async () => {
    // The file holds the whole view, so it is asked for only when it is written.
    const rows = listOrNull(await finance.getExpenseViewRows(orgId, v).catch(() => null));
    if (!rows) {
      show('Failed to export expenses', 'error');
      return;
    }
    downloadCsv(expensesCsv(rows), `expenses_${todayUtc()}.csv`);
    show('Expenses exported successfully');
  };

  const edit = (e: Rec) => {
    setEditing(e);
    setForm({
      category: String(e.category ?? ''),
      description: String(e.description ?? ''),
      amount: String(e.amount ?? ''),
      date: typeof e.date === 'string' && e.date ? new Date(e.date).toISOString().slice(0, 10) : todayUtc(),
      isRecurring: e.isRecurring === true,
      recurringFrequency: String(e.recurringFrequency ?? ''),
      receipt: '',
    });
    setOpen(true);
  };

  if (loading) return <Spinner testId="finance-loading" />;

  return (
    <Box data-testid="finance-expenses">
      <SectionTitle
        title="Expense Management"
        subtitle="Track, approve, and manage all business expenses"
        actions={
          <>
            <Button variant="outlined" onClick={() => void load()}>
              Refresh
            </Button>
            <Button
              variant="contained"
              data-testid="expense-new"
              onClick={() => {
                setEditing(null);
                setForm(emptyForm());
                setOpen(true);
              }}
            >
              Record Expense
            </Button>
          </>
        }
      />
      <FigureRow>
        <FigureCard label="Total Expenses" value={formatMoneyAbs(data?.totalAmount)} />
        <FigureCard label="Approved" value={formatMoneyAbs(data?.approvedAmount)} tone="success" testId="exp-approved" />
        <FigureCard label="Pending Approval" value={formatMoneyAbs(data?.pendingAmount)} tone="warning" sub={<Chip size="small" label={countOf(data?.pendingCount ?? 0, 'item')} />} />
        <FigureCard label="Rejected" value={formatMoneyAbs(data?.rejectedAmount)} tone="error" />
      </FigureRow>
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={1} sx={{ mb: 2 }}>
        <TextField size="small" placeholder="Search expenses..." value={v.search} onChange={(e) => setV({ ...v, search: e.target.value })} sx={{ flex: 1 }} />
        <Button variant={panel ? 'contained' : 'outlined'} onClick={() => setPanel(!panel)}>
          Filters
        </Button>
        <Button variant="outlined" onClick={() => void exportCsv()} data-testid="expense-export">
          Export
        </Button>
      </Stack>
      {panel ? (
        <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
          <TextField select size="small" label="Category" value={v.category} onChange={(e) => setV({ ...v, category: e.target.value })} sx={{ minWidth: 200 }}>
            <MenuItem value="all">All Categories</MenuItem>
            {EXPENSE_CATEGORIES.map((c) => (
              <MenuItem key={c} value={c}>
                {c}
              </MenuItem>
            ))}
          </TextField>
          <TextField select size="small" label="Status" value={v.status} onChange={(e) => setV({ ...v, status: e.target.value })} sx={{ minWidth: 160 }}>
            <MenuItem value="all">All Status</MenuItem>
            <MenuItem value="pending">Pending</MenuItem>
            <MenuItem value="approved">Approved</MenuItem>
            <MenuItem value="rejected">Rejected</MenuItem>
          </TextField>
          <DateField label="From Date" value={v.from} onChange={(x) => setV({ ...v, from: x })} />
          <DateField label="To Date" value={v.to} onChange={(x) => setV({ ...v, to: x })} />
        </Stack>
      ) : null}
      {selected.length > 0 ? (
        <Card variant="outlined" sx={{ p: 1, mb: 2, bgcolor: 'action.hover' }} data-testid="expense-bulk-bar">
          <Stack direction="row" spacing={1} alignItems="center" sx={{ flexWrap: 'wrap', gap: 1 }}>
            <Typography fontWeight={600}>{selected.length} selected</Typography>
            <Button color="success" variant="contained" size="small" onClick={() => void decideSelected('approved')}>
              Approve All
            </Button>
            <Button color="error" variant="contained" size="small" onClick={() => void decideSelected('rejected')}>
              Reject All
            </Button>
            <Button size="small" onClick={() => setSelected([])}>
              Clear Selection
            </Button>
          </Stack>
        </Card>
      ) : null}
      <Card variant="outlined">
        <CardContent>
          <Typography fontWeight={700} sx={{ mb: 1 }}>
            Expense Records ({count})
          </Typography>
          <TableFrame>
            <Table size="small" data-testid="expense-table" ref={table} tabIndex={-1} aria-label="Expense records">
              <TableHead>
                <TableRow>
                  <TableCell padding="checkbox">
                    <Checkbox
                      checked={allSelected}
                      indeterminate={selected.length > 0 && !allSelected}
                      onChange={() => setSelected(allSelected ? [] : ids)}
                      slotProps={{ input: { 'aria-label': 'Select all expenses' } }}
                    />
                  </TableCell>
                  {(['date', 'category'] as const).map((k) => (
                    <TableCell key={k}>
                      <TableSortLabel active={v.sortKey === k} direction={v.sortKey === k ? v.direction : 'desc'} onClick={() => sortBy(k)}>
                        {k === 'date' ? 'Date' : 'Category'}
                      </TableSortLabel>
                    </TableCell>
                  ))}
                  <TableCell>Description</TableCell>
                  <TableCell>Status</TableCell>
                  <TableCell align="right">
                    <TableSortLabel active={v.sortKey === 'amount'} direction={v.sortKey === 'amount' ? v.direction : 'desc'} onClick={() => sortBy('amount')}>
                      Amount
                    </TableSortLabel>
                  </TableCell>
                  <TableCell>Actions</TableCell>
                </TableRow>
              </TableHead>
              <TableBody>
                {shown.map((e) => {
                  const id = String(e._id);
                  const on = chosen.has(id);
                  return (
                    <TableRow key={id} hover selected={on} data-testid="expense-row" data-row-key={id}>
                      <TableCell padding="checkbox">
                        <Checkbox checked={on} onChange={() => setSelected((s) => (on ? s.filter((x) => x !== id) : [...s, id]))} slotProps={{ input: { 'aria-label': `Select ${String(e.description ?? 'expense')}` } }} />
                      </TableCell>
                      <TableCell>{rowDate(e.date)}</TableCell>
                      <TableCell>
                        <Stack direction="row" spacing={0.5} sx={{ flexWrap: 'wrap', gap: 0.5 }}>
                          <Chip size="small" label={String(e.category ?? '')} />
                          {e.sourceType === 'payroll' ? <Chip size="small" color="info" label="From payroll" /> : null}
                        </Stack>
                      </TableCell>
                      <TableCell>
                        {String(e.description || '-')}
                        {e.isRecurring ? <Chip size="small" sx={{ ml: 1 }} label={`Recurring: ${String(e.recurringFrequency ?? '')}`} /> : null}
                      </TableCell>
                      <TableCell>
                        <StatusChip status={e.status} fallback="pending" colors={STATUS_COLORS} />
                      </TableCell>
                      <TableCell align="right">{formatMoneyAbs(toAmount(e.amount))}</TableCell>
                      <TableCell sx={{ whiteSpace: 'nowrap' }}>
                        {e.status === 'pending' ? (
                          <>
                            <Tooltip title="Approve">
                              <IconButton size="small" color="success" onClick={() => void decideOne(e, 'approved')} data-testid="expense-approve">
                                <CheckRounded fontSize="small" />
                              </IconButton>
                            </Tooltip>
                            <Tooltip title="Reject">
                              <IconButton size="small" color="error" onClick={() => void decideOne(e, 'rejected')} data-testid="expense-reject">
                                <CloseRounded fontSize="small" />
                              </IconButton>
                            </Tooltip>
                          </>
                        ) : null}
                        <Tooltip title="Edit">
                          <IconButton size="small" onClick={() => edit(e)}>
                            <EditRounded fontSize="small" />
                          </IconButton>
                        </Tooltip>
                      </TableCell>
                    </TableRow>
                  );
                })}
                {/* A failed load is never shown as a list without expenses. */}
                {error && count === 0 ? <EmptyRow span={7}>Failed to load expenses</EmptyRow> : null}
                {!error && count === 0 ? (
                  <EmptyRow span={7}>{filtering ? 'No expenses match your filters' : 'No expenses found'}</EmptyRow>
                ) : null}
              </TableBody>
            </Table>
          </TableFrame>
          {pager}
        </CardContent>
      </Card>
      <Dialog open={open} onClose={() => setOpen(false)} fullWidth maxWidth="sm">
        <DialogTitle>{editing ? 'Edit Expense' : 'Record New Expense'}</DialogTitle>
        <DialogContent>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <TextField select required label="Category" value={form.category} onChange={(e) => setForm({ ...form, category: e.target.value })} slotProps={{ select: { SelectDisplayProps: { 'data-testid': 'expense-category' } as object } }}>
              {EXPENSE_CATEGORIES.map((c) => (
                <MenuItem key={c} value={c}>
                  {c}
                </MenuItem>
              ))}
            </TextField>
            <TextField required label="Amount" type="number" value={form.amount} onChange={(e) => setForm({ ...form, amount: e.target.value })} slotProps={{ input: { startAdornment: <InputAdornment position="start">$</InputAdornment> }, htmlInput: { 'data-testid': 'expense-amount' } }} />
            <TextField label="Description" multiline rows={3} placeholder="Enter expense description..." value={form.description} onChange={(e) => setForm({ ...form, description: e.target.value })} slotProps={{ htmlInput: { 'data-testid': 'expense-description' } }} />
            <DateField label="Date" required value={form.date} onChange={(x) => setForm({ ...form, date: x })} />
            <TextField select label="Recurring Frequency" disabled={!form.isRecurring} value={form.recurringFrequency} onChange={(e) => setForm({ ...form, recurringFrequency: e.target.value })}>
              {['Weekly', 'Monthly', 'Quarterly', 'Yearly'].map((f) => (
                <MenuItem key={f} value={f.toLowerCase()}>
                  {f}
                </MenuItem>
              ))}
            </TextField>
            <FormControlLabel control={<Checkbox checked={form.isRecurring} onChange={(e) => setForm({ ...form, isRecurring: e.target.checked })} />} label="This is a recurring expense" />
            <Button component="label" variant="outlined">
              {form.receipt || 'Click to upload receipt (optional)'}
              <input hidden type="file" accept="image/*,application/pdf" onChange={(e) => setForm({ ...form, receipt: e.target.files?.[0]?.name ?? '' })} />
            </Button>
          </Stack>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setOpen(false)}>Cancel</Button>
          <Button variant="contained" onClick={() => void save()} data-testid="expense-save">
            {editing ? 'Update Expense' : 'Record Expense'}
          </Button>
        </DialogActions>
      </Dialog>
      {bar}
    </Box>
  );
}
