// Payroll records of the organisation with Zimbabwe statutory deductions.
import { startTransition, useCallback, useEffect, useMemo, useState } from 'react';
import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Chip from '@mui/material/Chip';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import Divider from '@mui/material/Divider';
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
import EditRounded from '@mui/icons-material/EditRounded';
import RefreshRounded from '@mui/icons-material/RefreshRounded';
import { computeZwPayroll } from '@/components/payroll/zimbabwePayroll';
import { downloadCsv, todayUtc } from '@/platform/files';
import * as payroll from '@/platform/services/payroll';
import { localeDate } from '@/platform/formats';
import { formatMoney, formatMoneyAbs, plainAmount } from '@/platform/formats';
import { deductionMix, deductionsOf, employeeName, filterRecords, payrollCsv, payrollData, payrollFigures, perPeriod, type PayrollForm } from './payrollRules';
import { countOf } from '@/platform/formats';
import { SharePie, TwoSeriesBars, FigureRow, Spinner, EmptyNote, FigureCard, SectionTitle, useNotice, usePaging, TableFrame, HeadRow } from '@/kit';
import { listOrNull, type Rec } from '@/platform/bridge/replies';

const EMPTY: PayrollForm = { employeeId: '', payPeriod: '', gross: '' };

export default function PayrollTab() {
  const [records, setRecords] = useState<Rec[]>([]);
  const [members, setMembers] = useState<Rec[]>([]);
  const [loading, setLoading] = useState(true);
  const [period, setPeriod] = useState('all');
  const [search, setSearch] = useState('');
  const [form, setForm] = useState<PayrollForm>(EMPTY);
  const [dialog, setDialog] = useState<'create' | 'edit' | null>(null);
  const [target, setTarget] = useState<Rec | null>(null);
  const [deleting, setDeleting] = useState<Rec | null>(null);
  const { show, element: bar } = useNotice({ duration: 6000, position: 'right', testId: 'finance-message' });

  const load = useCallback(async () => {
    try {
      const [r, m] = await Promise.all([payroll.getPayrollRecordsForCurrentOrg(500), payroll.getOrgMembersForHR()]);
      // The tab drawn from the records renders in slices that leave the window free to paint.
      startTransition(() => {
        setRecords((old) => listOrNull(r) ?? old);
        setMembers((old) => listOrNull(m) ?? old);
        setLoading(false);
      });
    } catch (err) {
      console.error('Error loading payroll data:', err);
      show('Failed to load payroll data', 'error');
      setLoading(false);
    }
  }, [show]);

  useEffect(() => {
    void load();
  }, [load]);

  const figures = useMemo(() => payrollFigures(records), [records]);
  const periods = useMemo(() => perPeriod(records), [records]);
  const mix = useMemo(() => deductionMix(records), [records]);
  const choices = useMemo(() => [...new Set(records.map((r) => String(r.payPeriod ?? '')).filter(Boolean))].sort(), [records]);
  const view = useMemo(() => filterRecords(records, members, period, search), [records, members, period, search]);
  const { shown, pager } = usePaging(view, { testId: 'finance-pager' });
  const gross = Number.parseFloat(form.gross);
  const calc = computeZwPayroll(gross);

  const save = async () => {
    if (!form.employeeId || !form.payPeriod || !form.gross || (dialog === 'edit' && !target)) {
      show('Please fill in all required fields', 'error');
      return;
    }
    const data = payrollData(form, members, dialog === 'create');
    if (!data) {
      show('Gross pay must be more than 0', 'error');
      return;
    }
    const failed = dialog === 'create' ? 'Failed to create payroll record' : 'Failed to update payroll record';
    try {
      const reply = dialog === 'create' ? await payroll.createPayrollRecord(data) : await payroll.updatePayrollRecord(String(target!._id), data);
      if (reply.success) {
        show(dialog === 'create' ? 'Payroll record created successfully' : 'Payroll record updated successfully');
        setDialog(null);
        setForm(EMPTY);
        void load();
      } else show(reply.error || failed, 'error');
    } catch {
      show(failed, 'error');
    }
  };

  const remove = async () => {
    if (!deleting) return;
    try {
      const r = await payroll.deletePayrollRecord(String(deleting._id));
      if (r.success) {
        show('Payroll record deleted successfully');
        setDeleting(null);
        void load();
      } else show(r.error || 'Failed to delete payroll record', 'error');
    } catch {
      show('Failed to delete payroll record', 'error');
    }
  };

  if (loading) return <Spinner testId="finance-loading" text="Loading payroll data..." />;

  return (
    <Box data-testid="finance-payroll">
      <SectionTitle
        title="Payroll Management"
        subtitle="Zimbabwe USD payroll — ZIMRA PAYE, NSSA & AIDS levy auto-calculated. Salaries post to Finance expenses."
        actions={
          <>
            <Tooltip title="Refresh Data">
              <IconButton onClick={() => void load()}>
                <RefreshRounded />
              </IconButton>
            </Tooltip>
            <Button
              variant="contained"
              onClick={() => {
                setForm(EMPTY);
                setDialog('create');
              }}
            >
              New Payroll Record
            </Button>
          </>
        }
      />
      <FigureRow>
        <FigureCard label="Total Gross Pay" value={formatMoneyAbs(figures.gross)} sub={countOf(records.length, 'record')} />
        <FigureCard label="Total Deductions" value={formatMoneyAbs(figures.deductions)} tone="warning" sub={`${figures.share}% of gross`} />
        <FigureCard label="Total Net Pay" value={formatMoney(figures.net)} sub={`Avg: ${formatMoney(figures.average)}`} />
        <FigureCard label="Employees Paid" value={String(figures.employees)} sub="Active employees" />
      </FigureRow>
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ mb: 2 }}>
        <Card variant="outlined" sx={{ flex: 2, minWidth: 0 }}>
          <CardContent>
            <Stack direction="row" spacing={1} alignItems="center">
              <Typography fontWeight={700}>Payroll by Period</Typography>
              <Chip size="small" label="Gross" />
              <Chip size="small" label="Net" />
            </Stack>
            {periods.length ? (
              <TwoSeriesBars height={320} labels={periods.map((p) => p.period)} a={periods.map((p) => p.gross)} b={periods.map((p) => p.net)} names={['Gross Pay', 'Net Pay']} colors={['#4caf50', '#2196f3']} />
            ) : (
              <EmptyNote text="No payroll records found" />
            )}
          </CardContent>
        </Card>
        <Card variant="outlined" sx={{ flex: 1, minWidth: 0 }}>
          <CardContent>
            <Stack direction="row" spacing={1} alignItems="center">
              <Typography fontWeight={700}>Deductions Breakdown</Typography>
              <Chip size="small" label="Breakdown" />
            </Stack>
            <SharePie height={320} data={mix} separator=": " colors={['#4caf50', '#2196f3', '#ff9800', '#9c27b0', '#f44336']} empty="No payroll records found" />
          </CardContent>
        </Card>
      </Stack>
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} sx={{ mb: 2 }}>
        <TextField size="small" placeholder="Search by employee, period, or amount..." value={search} onChange={(e) => setSearch(e.target.value)} sx={{ flex: 1 }} />
        <TextField select size="small" label="Pay Period" value={period} onChange={(e) => setPeriod(e.target.value)} sx={{ minWidth: 160 }}>
          <MenuItem value="all">All Periods</MenuItem>
          {choices.map((p) => (
            <MenuItem key={p} value={p}>
              {p}
            </MenuItem>
          ))}
        </TextField>
        <Button
          variant="outlined"
          onClick={() => {
            downloadCsv(payrollCsv(view, members), `payroll-report-${todayUtc()}.csv`);
            show('Payroll report exported successfully');
          }}
        >
          Export CSV
        </Button>
      </Stack>
      <Card variant="outlined">
        <CardContent>
          <Stack direction="row" spacing={1} alignItems="center" sx={{ mb: 1 }}>
            <Typography fontWeight={700}>Payroll Records</Typography>
            <Chip size="small" label={`${view.length} ${view.length === 1 ? 'record' : 'records'}`} />
          </Stack>
          {view.length === 0 ? (
            <Stack alignItems="center" spacing={1} sx={{ py: 4 }}>
              <Typography>No payroll records found</Typography>
              <Button
                variant="outlined"
                onClick={() => {
                  setForm(EMPTY);
                  setDialog('create');
                }}
              >
                Create First Record
              </Button>
            </Stack>
          ) : (
            <TableFrame>
              <Table size="small">
                <HeadRow cells={['Employee', 'Pay Period', 'Gross Pay', 'Deductions', 'Net Pay', 'Date', 'Actions']} nowrap={false} />
                <TableBody>
                  {shown.map((r, i) => {
                    const name = employeeName(r, members);
                    return (
                      <TableRow key={String(r._id ?? i)} hover sx={{ '&:nth-of-type(odd)': { bgcolor: 'action.hover' } }}>
                        <TableCell>
                          <Stack direction="row" spacing={1} alignItems="center">
                            <Avatar sx={{ width: 28, height: 28, fontSize: 14 }}>{name.charAt(0).toUpperCase()}</Avatar>
                            <span>{name}</span>
                          </Stack>
                        </TableCell>
                        <TableCell>
                          <Chip size="small" label={String(r.payPeriod || 'N/A')} />
                        </TableCell>
                        <TableCell>{formatMoneyAbs(r.gross)}</TableCell>
                        <TableCell sx={{ color: 'warning.dark' }}>{formatMoneyAbs(deductionsOf(r))}</TableCell>
                        <TableCell sx={{ color: 'success.dark' }}>{formatMoney(r.net ?? 0)}</TableCell>
                        <TableCell>{localeDate(r.createdAt)}</TableCell>
                        <TableCell sx={{ whiteSpace: 'nowrap' }}>
                          <Tooltip title="Edit">
                            <IconButton
                              size="small"
                              onClick={() => {
                                setTarget(r);
                                setForm({ employeeId: String(r.employeeId ?? ''), payPeriod: String(r.payPeriod ?? ''), gross: String(r.gross ?? '') });
                                setDialog('edit');
                              }}
                            >
                              <EditRounded fontSize="small" />
                            </IconButton>
                          </Tooltip>
                          <Tooltip title="Delete">
                            <IconButton size="small" onClick={() => setDeleting(r)}>
                              <DeleteOutlineRounded fontSize="small" />
                            </IconButton>
                          </Tooltip>
                        </TableCell>
                      </TableRow>
                    );
                  })}
                </TableBody>
              </Table>
            </TableFrame>
          )}
          {pager}
        </CardContent>
      </Card>
      <Dialog open={dialog !== null} onClose={() => setDialog(null)} fullWidth maxWidth="sm">
        <DialogTitle>{dialog === 'edit' ? 'Edit Payroll Record' : 'Create Payroll Record'}</DialogTitle>
        <DialogContent>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <TextField select label="Employee" value={form.employeeId} onChange={(e) => setForm({ ...form, employeeId: e.target.value })}>
              {members.map((m) => (
                <MenuItem key={String(m.id)} value={String(m.id)}>
                  {String(m.name || m.email || 'Unknown')}
                </MenuItem>
              ))}
            </TextField>
            <TextField
              label="Pay Period"
              placeholder="e.g., 2024-01, January 2024"
              helperText={dialog === 'create' ? 'Enter the pay period (e.g., month/year format)' : undefined}
              value={form.payPeriod}
              onChange={(e) => setForm({ ...form, payPeriod: e.target.value })}
              slotProps={{ htmlInput: { 'data-testid': 'finance-payroll-period' } }}
            />
            <TextField
              label="Gross Pay (USD monthly)"
              type="number"
              helperText={dialog === 'create' ? 'Zimbabwe statutory deductions applied automatically' : undefined}
              value={form.gross}
              error={form.gross !== '' && !calc}
              onChange={(e) => setForm({ ...form, gross: e.target.value })}
              slotProps={{ input: { startAdornment: <InputAdornment position="start">$</InputAdornment> }, htmlInput: { 'data-testid': 'finance-payroll-gross' } }}
            />
            <Divider>Zimbabwe deductions (auto)</Divider>
            <Stack direction="row" spacing={2}>
              <TextField fullWidth label="PAYE + AIDS levy" value={calc ? plainAmount(calc.tax) : ''} slotProps={{ input: { readOnly: true } }} />
              <TextField fullWidth label="NSSA (employee)" value={calc ? plainAmount(calc.nssaEmployee) : ''} slotProps={{ input: { readOnly: true } }} />
            </Stack>
            <Typography fontWeight={700}>Calculated Net Pay: {formatMoney(calc?.net ?? 0)}</Typography>
            {calc ? (
              <Typography variant="body2" color="text.secondary">
                Employer cost {formatMoney(calc.employerCost)} incl. NSSA employer
              </Typography>
            ) : null}
          </Stack>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setDialog(null)}>Cancel</Button>
          <Button variant="contained" disabled={!calc} onClick={() => void save()}>
            {dialog === 'edit' ? 'Update Record' : 'Create Record'}
          </Button>
        </DialogActions>
      </Dialog>
      <Dialog open={deleting !== null} onClose={() => setDeleting(null)}>
        <DialogTitle>Confirm Delete</DialogTitle>
        <DialogContent>
          <Typography>
            Are you sure you want to delete this payroll record for <b>{deleting ? employeeName(deleting, members) : ''}</b>?
          </Typography>
          <Typography color="error">This action cannot be undone.</Typography>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setDeleting(null)}>Cancel</Button>
          <Button color="error" variant="contained" onClick={() => void remove()}>
            Delete
          </Button>
        </DialogActions>
      </Dialog>
      {bar}
    </Box>
  );
}
