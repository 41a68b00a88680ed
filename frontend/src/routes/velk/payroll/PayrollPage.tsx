// /payroll: pay records by employee and period, with their deductions.
import { useMemo, useState } from 'react';
import Button from '@mui/material/Button';
import Stack from '@mui/material/Stack';
import AccountBalanceWalletOutlined from '@mui/icons-material/AccountBalanceWalletOutlined';
import DescriptionOutlined from '@mui/icons-material/DescriptionOutlined';
import GroupsOutlined from '@mui/icons-material/GroupsOutlined';
import PaymentsOutlined from '@mui/icons-material/PaymentsOutlined';
import RemoveCircleOutline from '@mui/icons-material/RemoveCircleOutline';
import { useNavigate } from 'react-router';
import { createPayrollRecord, deletePayrollRecord, getOrgMembersForHR, getPayrollRecordsForCurrentOrg, updatePayrollRecord } from '@/platform/services/payroll';
import { downloadCsv, todayUtc, toCsv } from '@/platform/files';
import { useOrg } from '@/platform/session';
import { emptyRecordForm, fieldNumber, formNet, PayrollRecordDialog, type RecordForm } from '@/components/payroll/PayrollRecordDialog';
import { PayrollOverview, PayrollPeriodsTab, PayrollRecordsTab } from '@/components/payroll/PayrollTabs';
import { asMembers, deduction, filterPayroll, idText, num, PAYROLL_CSV_HEADING, payPeriods, payrollCsvRows, payrollTotals, text, type Doc } from '@/components/payroll/payrollFigures';
import { formatMoney } from '@/platform/formats';
import { FigureCard, FigureGrid, NoticeSnackbar, useNotice, PageHead, PageTabs, Spinner, LoadError, listOf, useLoads } from '@/kit';

type Mode = { kind: 'closed' } | { kind: 'create' } | { kind: 'edit'; record: Doc };

export default function PayrollPage() {
  const navigate = useNavigate();
  const companyId = useOrg().orgId ?? null;
  const loads = useLoads(companyId ? [() => getPayrollRecordsForCurrentOrg(), getOrgMembersForHR] : null, 'Failed to load payroll data', companyId ?? '');
  const records = listOf(loads.data[0]);
  const members = asMembers(loads.data[1]);
  const { message, notify, clear } = useNotice();
  const [tab, setTab] = useState(0);
  const [search, setSearch] = useState('');
  const [period, setPeriod] = useState('all');
  const [mode, setMode] = useState<Mode>({ kind: 'closed' });
  const [form, setForm] = useState<RecordForm>(() => emptyRecordForm());
  const [saving, setSaving] = useState(false);

  const totals = payrollTotals(records);
  const periods = useMemo(() => payPeriods(records), [records]);
  const filtered = useMemo(() => filterPayroll(records, members, search, period), [records, members, search, period]);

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
    const deductions = {
      tax: fieldNumber(form.tax),
      insurance: fieldNumber(form.insurance),
      retirement: fieldNumber(form.retirement),
      other: fieldNumber(form.other),
    };
    const body = { employeeId: form.employeeId, payPeriod: form.payPeriod.trim(), gross, deductions, net: formNet(form) };
    setSaving(true);
    try {
      const editing = mode.kind === 'edit';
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
      await loads.reload();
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
    await loads.reload();
  };

  const exportCsv = () => downloadCsv(toCsv(PAYROLL_CSV_HEADING, payrollCsvRows(filtered, members)), `payroll-${todayUtc()}.csv`);

  if (loads.loading) return <Spinner />;
  return (
    <Stack spacing={3} data-testid="payroll-page">
      <PageHead
        overline="Compensation"
        title="Payroll"
        line="Process pay runs, track deductions, and review payroll by period."
        actions={
          <>
            <Button variant="outlined" onClick={() => navigate('/hr')}>
              Open HR
            </Button>
            <Button variant="outlined" onClick={exportCsv}>
              Export CSV
            </Button>
            <Button variant="outlined" onClick={() => void loads.reload()}>
              Refresh
            </Button>
            <Button variant="contained" onClick={openCreate}>
              New record
            </Button>
          </>
        }
      />
      <LoadError error={loads.error} onRetry={() => void loads.reload()} />
      <FigureGrid columns={{ xs: 2, md: 3, lg: 5 }}>
        <FigureCard label="Records" value={totals.records} icon={<DescriptionOutlined />} color="#0AA775" />
        <FigureCard label="Employees paid" value={totals.employees} icon={<GroupsOutlined />} color="#2196f3" />
        <FigureCard label="Gross pay" value={formatMoney(totals.gross)} icon={<PaymentsOutlined />} color="#ff9800" />
        <FigureCard label="Deductions" value={formatMoney(totals.deductions)} icon={<RemoveCircleOutline />} color="#f44336" />
        <FigureCard label="Net pay" value={formatMoney(totals.net)} icon={<AccountBalanceWalletOutlined />} color="#0AA775" />
      </FigureGrid>
      <PageTabs value={tab} onChange={setTab} labels={['Overview', `Records (${records.length})`, 'By period']} />
      {tab === 0 && <PayrollOverview records={records} />}
      {tab === 1 && (
        <PayrollRecordsTab
          rows={filtered}
          members={members}
          periods={periods}
          search={search}
          period={period}
          onSearch={setSearch}
          onPeriod={setPeriod}
          onEdit={openEdit}
          onDelete={(r) => void remove(r)}
        />
      )}
      {tab === 2 && <PayrollPeriodsTab records={records} />}
      <PayrollRecordDialog
        open={mode.kind !== 'closed'}
        editing={mode.kind === 'edit'}
        storedGross={mode.kind === 'edit' ? num(mode.record.gross) : undefined}
        form={form}
        members={members}
        saving={saving}
        onChange={setForm}
        onCancel={() => setMode({ kind: 'closed' })}
        onSave={() => void save()}
      />
      <NoticeSnackbar message={message} onClose={clear} />
    </Stack>
  );
}
