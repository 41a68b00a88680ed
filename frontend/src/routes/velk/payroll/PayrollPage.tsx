// /payroll: pay records by employee and period, with their deductions. The
// records come a page at a time from the back end, which also counts every
// figure over all of them.
import { useCallback, useState } from 'react';
import Button from '@mui/material/Button';
import Stack from '@mui/material/Stack';
import AccountBalanceWalletOutlined from '@mui/icons-material/AccountBalanceWalletOutlined';
import DescriptionOutlined from '@mui/icons-material/DescriptionOutlined';
import GroupsOutlined from '@mui/icons-material/GroupsOutlined';
import PaymentsOutlined from '@mui/icons-material/PaymentsOutlined';
import RemoveCircleOutline from '@mui/icons-material/RemoveCircleOutline';
import { useNavigate } from 'react-router';
import { createPayrollRecord, deletePayrollRecord, getOrgMembersForHR, getPayrollRecordsByEmployee, getPayrollRecordsPage, updatePayrollRecord, type PayrollRecordsPage } from '@/platform/services/payroll';
import { downloadCsv, todayUtc, toCsv } from '@/platform/files';
import { useOrg } from '@/platform/session';
import { useCurrentModuleAccess } from '@/platform/session/access';
import { emptyRecordForm, fieldNumber, PayrollRecordDialog, storedFigures, type RecordForm } from '@/components/payroll/PayrollRecordDialog';
import { PayrollOverview, PayrollPeriodsTab, PayrollRecordsTab } from '@/components/payroll/PayrollTabs';
import { asMembers, deduction, hrName, idText, num, PAYROLL_CSV_HEADING, payrollCsvRows, sameEmployeeAndPeriod, text, type Doc } from '@/components/payroll/payrollFigures';
import { formatMoney } from '@/platform/formats';
import { FigureCard, FigureGrid, NoticeSnackbar, useConfirm, useNotice, PageHead, PageTabs, Spinner, LoadError, listOf, useLoads, useServerPaging, everyRow } from '@/kit';

/** What a user without a company sees: no records, and nothing asked of the back end. */
const NO_RECORDS: PayrollRecordsPage = {
  total: 0,
  page: 0,
  pageSize: 25,
  rows: [],
  figures: { records: 0, employees: 0, gross: 0, net: 0, deductions: 0, hrNet: 0, employerCost: 0, paye: 0, nssa: 0 },
  deductions: { tax: 0, insurance: 0, retirement: 0, other: 0 },
  periods: [],
  periodNames: [],
};

type Mode = { kind: 'closed' } | { kind: 'create' } | { kind: 'edit'; record: Doc };

/** The stored gross and net of a record being edited, and whether the Zimbabwe rules made them. */
function editedFigures(record: Doc) {
  const country = record.payrollCountry ?? record.country;
  return { gross: num(record.gross), net: num(record.net ?? record.netPay), zimbabwean: typeof country !== 'string' || country === 'ZW' };
}

export default function PayrollPage() {
  const navigate = useNavigate();
  const access = useCurrentModuleAccess();
  const companyId = useOrg().orgId ?? null;
  const loads = useLoads(companyId ? [getOrgMembersForHR] : null, 'Failed to load payroll data', companyId ?? '');
  const members = asMembers(loads.data[0]);
  const { message, notify, clear } = useNotice();
  const [tab, setTab] = useState(0);
  const [search, setSearch] = useState('');
  const [period, setPeriod] = useState('all');
  const load = useCallback(
    async (page: number, size: number) =>
      companyId ? getPayrollRecordsPage(search, period, page, size) : { success: true, data: NO_RECORDS },
    [companyId, search, period],
  );
  const paging = useServerPaging(load, { resetKey: `${companyId}|${search}|${period}`, testId: 'payroll-pager' });
  const view = paging.data ?? NO_RECORDS;
  const totals = view.figures;
  const reload = async () => {
    await Promise.all([loads.reload(), paging.reload()]);
  };
  const [mode, setMode] = useState<Mode>({ kind: 'closed' });
  const [form, setForm] = useState<RecordForm>(() => emptyRecordForm());
  const [saving, setSaving] = useState(false);
  const confirm = useConfirm();
  const edited = mode.kind === 'edit' ? editedFigures(mode.record) : undefined;


  const openCreate = () => {
    setForm(emptyRecordForm());
    setMode({ kind: 'create' });
  };
  const openEdit = (record: Doc) => {
    setForm({
      employeeId: idText(record.employeeId),
      payPeriod: text(record.payPeriod),
      gross: String(num(record.gross)),
      tax: String(deduction(record, 'tax')),
      insurance: String(deduction(record, 'insurance')),
      retirement: String(deduction(record, 'retirement')),
      other: String(deduction(record, 'other')),
    });
    setMode({ kind: 'edit', record });
  };

  const save = async () => {
    if (!companyId || !form.employeeId || !form.payPeriod.trim() || !form.gross.trim()) {
      notify('error', 'Employee, period, and gross pay are required');
      return;
    }
    const gross = fieldNumber(form.gross);
    if (!(gross > 0)) {
      notify('error', 'Gross pay must be above 0');
      return;
    }
    const payPeriod = form.payPeriod.trim();
    const editing = mode.kind === 'edit';
    // A second record for one employee and period is a second payment: asked, never silent.
    const own = await getPayrollRecordsByEmployee(form.employeeId).catch(() => null);
    const twin = listOf(own?.success ? own.data : null).find(
      (r) => sameEmployeeAndPeriod(r, form.employeeId, payPeriod) && (!editing || idText(r._id) !== idText(mode.record._id)),
    );
    if (twin && !(await confirm.ask(`${hrName(members, form.employeeId)} already has a payroll record for ${payPeriod}. Record another?`))) return;
    // What the dialog showed is what is stored: a Zimbabwe record's
    // deductions and net come from its gross, so an edit that keeps the
    // gross sends none of them.
    const figures = storedFigures(form, edited);
    const keepsFigures = editing && figures.computed && !figures.zw;
    const body = keepsFigures
      ? { employeeId: form.employeeId, payPeriod, gross }
      : { employeeId: form.employeeId, payPeriod, gross, deductions: figures.deductions, net: figures.net };
    setSaving(true);
    try {
      const reply = editing
        ? await updatePayrollRecord(idText(mode.record._id), body)
        : await createPayrollRecord({ orgId: companyId, ...body });
      if (!reply.success) {
        notify('error', reply.error ?? 'Save failed');
        return;
      }
      notify('success', editing ? 'Payroll record updated' : 'Payroll record created');
      setMode({ kind: 'closed' });
      setForm(emptyRecordForm());
      await reload();
    } catch {
      notify('error', 'Save failed');
    } finally {
      setSaving(false);
    }
  };

  const remove = async (record: Doc) => {
    const result = await deletePayrollRecord(idText(record._id)).catch(() => ({ success: false }));
    if (!result.success) {
      notify('error', 'Delete failed');
      return;
    }
    notify('success', 'Record deleted');
    await reload();
  };

  // Every record of the current filter, not the page on screen.
  const exportCsv = async () => {
    try {
      const rows = companyId ? await everyRow((page, size) => getPayrollRecordsPage(search, period, page, size), 'Failed to load payroll data') : [];
      downloadCsv(toCsv(PAYROLL_CSV_HEADING, payrollCsvRows(rows, members)), `payroll-${todayUtc()}.csv`);
    } catch (err) {
      notify('error', err instanceof Error ? err.message : 'Failed to load payroll data');
    }
  };

  if (loads.loading || paging.loading) return <Spinner />;
  return (
    <Stack spacing={3} data-testid="payroll-page">
      <PageHead
        overline="Compensation"
        title="Payroll"
        line="Process pay runs, track deductions, and review payroll by period."
        actions={
          <>
            {access.canAccessModule('hr') && (
              <Button variant="outlined" onClick={() => navigate('/hr')}>
                Open HR
              </Button>
            )}
            <Button variant="outlined" onClick={() => void exportCsv()}>
              Export CSV
            </Button>
            <Button variant="outlined" onClick={() => void reload()}>
              Refresh
            </Button>
            <Button variant="contained" onClick={openCreate}>
              New record
            </Button>
          </>
        }
      />
      <LoadError error={loads.error ?? paging.error} onRetry={() => void reload()} />
      <FigureGrid columns={{ xs: 2, md: 3, lg: 5 }}>
        <FigureCard label="Records" value={totals.records} icon={<DescriptionOutlined />} color="#0AA775" />
        <FigureCard label="Employees paid" value={totals.employees} icon={<GroupsOutlined />} color="#2196f3" />
        <FigureCard label="Gross pay" value={formatMoney(totals.gross)} icon={<PaymentsOutlined />} color="#ff9800" />
        <FigureCard label="Deductions" value={formatMoney(totals.deductions)} icon={<RemoveCircleOutline />} color="#f44336" />
        <FigureCard label="Net pay" value={formatMoney(totals.net)} icon={<AccountBalanceWalletOutlined />} color="#0AA775" />
      </FigureGrid>
      <PageTabs value={tab} onChange={setTab} labels={['Overview', `Records (${totals.records})`, 'By period']} />
      {tab === 0 && <PayrollOverview view={view} />}
      {tab === 1 && (
        <PayrollRecordsTab
          rows={view.rows}
          pager={paging.pager}
          members={members}
          periods={view.periodNames}
          search={search}
          period={period}
          onSearch={setSearch}
          onPeriod={setPeriod}
          onEdit={openEdit}
          onDelete={(r) => void remove(r)}
        />
      )}
      {tab === 2 && <PayrollPeriodsTab groups={view.periods} />}
      <PayrollRecordDialog
        open={mode.kind !== 'closed'}
        editing={mode.kind === 'edit'}
        edited={edited}
        form={form}
        members={members}
        saving={saving}
        onChange={setForm}
        onCancel={() => setMode({ kind: 'closed' })}
        onSave={() => void save()}
      />
      {confirm.dialog}
      <NoticeSnackbar message={message} onClose={clear} />
    </Stack>
  );
}
