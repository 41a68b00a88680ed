// /hr: headcount, payroll figures, the employee list and leave requests. The
// pay figures and the leave counts are the back end's, over every record;
// the leave requests come a page at a time.
import { useCallback, useMemo, useState } from 'react';
import Button from '@mui/material/Button';
import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import AccountBalanceOutlined from '@mui/icons-material/AccountBalanceOutlined';
import BeachAccessOutlined from '@mui/icons-material/BeachAccessOutlined';
import BusinessCenterOutlined from '@mui/icons-material/BusinessCenterOutlined';
import GavelOutlined from '@mui/icons-material/GavelOutlined';
import GroupsOutlined from '@mui/icons-material/GroupsOutlined';
import HealthAndSafetyOutlined from '@mui/icons-material/HealthAndSafetyOutlined';
import PaymentsOutlined from '@mui/icons-material/PaymentsOutlined';
import SavingsOutlined from '@mui/icons-material/SavingsOutlined';
import { useNavigate } from 'react-router';
import { useCurrentModuleAccess } from '@/platform/session/access';
import { createLeaveRequest, deleteLeaveRequest, getLeaveRequestsPage, getOrgMembersForHR, getPayrollRecordsPage, updateLeaveRequest, type LeavePage, type PayrollRecordsPage } from '@/platform/services/payroll';
import { downloadCsv, todayUtc, toCsv } from '@/platform/files';
import { EmployeesTab, HrOverview, LeaveTab } from '@/components/payroll/HrTabs';
import { emptyLeaveForm, LeaveDialog, type LeaveForm } from '@/components/payroll/LeaveDialog';
import { asMembers, EMPLOYEES_CSV_HEADING, employeeCsvRows, filterMembers, hrFigures, hrName, idText, leaveDays, text, type Doc } from '@/components/payroll/payrollFigures';
import { formatWholeMoney } from '@/platform/formats';
import { FigureCard, FigureGrid, NoticeSnackbar, useNotice, PageHead, PageTabs, Spinner, LoadError, useConfirm, useLoads, useServerPaging } from '@/kit';

/** The pay figures over every record, with the five latest records for "Recent payroll runs". */
const LOADERS = [getOrgMembersForHR, () => getPayrollRecordsPage('', 'all', 0, 5)];
// Pay figures are for those who may open /payroll: the others load none.
const NO_PAY = [LOADERS[0], async () => ({ success: true, data: null })];
const NO_FIGURES: PayrollRecordsPage['figures'] = { records: 0, employees: 0, gross: 0, net: 0, deductions: 0, hrNet: 0, employerCost: 0, paye: 0, nssa: 0 };
const NO_LEAVE: LeavePage['counts'] = { all: 0, Pending: 0, Approved: 0, Rejected: 0 };

export default function HrPage() {
  const navigate = useNavigate();
  const access = useCurrentModuleAccess();
  const confirm = useConfirm();
  const seesPay = access.canAccess('/payroll');
  const loads = useLoads(seesPay ? LOADERS : NO_PAY, 'Failed to load HR data', seesPay ? 'pay' : '');
  const members = asMembers(loads.data[0]);
  const pay = (loads.data[1] ?? null) as PayrollRecordsPage | null;
  const records = pay?.rows ?? [];
  const { message, notify, clear } = useNotice();
  const [tab, setTab] = useState(0);
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState('all');
  // The search filters the requests only while the Leave tab is shown.
  const leaveSearch = tab === 2 ? search : '';
  const loadLeave = useCallback((page: number, size: number) => getLeaveRequestsPage(leaveSearch, status, page, size), [leaveSearch, status]);
  const leave = useServerPaging(loadLeave, { resetKey: `${leaveSearch}|${status}`, testId: 'hr-leave-pager' });
  const counts = leave.data?.counts ?? NO_LEAVE;
  const reload = async () => {
    await Promise.all([loads.reload(), leave.reload()]);
  };
  const [dialogOpen, setDialogOpen] = useState(false);
  const [form, setForm] = useState<LeaveForm>(emptyLeaveForm);
  const [saving, setSaving] = useState(false);

  const f = hrFigures(members, pay?.figures ?? NO_FIGURES, counts.Pending);
  const employees = useMemo(() => filterMembers(members, search), [members, search]);

  const submit = async () => {
    if (!form.employeeId || !form.start || !form.end || !form.start.isValid() || !form.end.isValid()) {
      notify('error', 'Employee and dates are required');
      return;
    }
    const start = form.start.toDate();
    const end = form.end.toDate();
    setSaving(true);
    try {
      const reply = await createLeaveRequest({
        employeeId: form.employeeId,
        leaveType: form.leaveType,
        status: 'Pending',
        startDate: start.toISOString(),
        endDate: end.toISOString(),
        days: leaveDays(start, end),
        reason: form.reason.trim() || 'Leave request',
        submittedDate: new Date().toISOString(),
      });
      if (!reply.success) {
        notify('error', reply.error ?? 'Failed to submit');
        return;
      }
      notify('success', 'Leave request submitted');
      setDialogOpen(false);
      setForm(emptyLeaveForm());
      await reload();
    } catch {
      notify('error', 'Failed to submit');
    } finally {
      setSaving(false);
    }
  };

  const decide = async (request: Doc, decision: 'Approved' | 'Rejected') => {
    const reply = await updateLeaveRequest(idText(request._id), { status: decision }).catch(() => null);
    if (!reply?.success) {
      notify('error', reply?.error || 'Update failed');
      return;
    }
    notify('success', `Leave ${decision.toLowerCase()}`);
    await reload();
  };

  const remove = async (request: Doc) => {
    const who = text(request.employeeName) || hrName(members, request.employeeId);
    if (!(await confirm.ask(`Delete the leave request of ${who}? This cannot be undone.`))) return;
    const result = await deleteLeaveRequest(idText(request._id)).catch(() => null);
    if (!result?.success) {
      notify('error', result?.error || 'Delete failed');
      return;
    }
    notify('success', 'Leave request deleted');
    await reload();
  };

  const exportCsv = () => downloadCsv(toCsv(EMPLOYEES_CSV_HEADING, employeeCsvRows(members)), `employees-${todayUtc()}.csv`);

  if (loads.loading || leave.loading) return <Spinner />;
  return (
    <Stack spacing={3} data-testid="hr-page">
      <PageHead
        overline={
          <>
            People operations <Chip size="small" label="Zimbabwe USD payroll" sx={{ ml: 1, bgcolor: 'primary.dark', color: '#fff' }} />
          </>
        }
        title="HR & Payroll"
        line="Workforce KPIs with ZIMRA PAYE, NSSA, and AIDS levy — salaries flow to Finance expenses."
        actions={
          <>
            <Button variant="outlined" onClick={exportCsv}>
              Export CSV
            </Button>
            <Button variant="outlined" onClick={() => void reload()}>
              Refresh
            </Button>
            {access.canAccessModule('payroll') && (
              <Button variant="outlined" onClick={() => navigate('/payroll')}>
                Open payroll
              </Button>
            )}
            <Button variant="contained" onClick={() => setDialogOpen(true)}>
              Request leave
            </Button>
          </>
        }
      />
      <LoadError error={loads.error ?? leave.error} onRetry={() => void reload()} />
      <FigureGrid columns={{ xs: 2, md: 3, lg: 4 }}>
        <FigureCard label="Headcount" value={f.headcount} icon={<GroupsOutlined />} />
        {seesPay && (
          <>
            <FigureCard label="Gross payroll" value={formatWholeMoney(f.gross)} sub={`${f.runs} run${f.runs === 1 ? '' : 's'}`} icon={<PaymentsOutlined />} />
            <FigureCard label="Net paid" value={formatWholeMoney(f.net)} sub="Take-home" icon={<SavingsOutlined />} color="#9c27b0" />
            <FigureCard label="Employer cost" value={formatWholeMoney(f.employerCost)} sub="Gross + NSSA employer" icon={<AccountBalanceOutlined />} color="#673ab7" />
            <FigureCard label="PAYE + AIDS" value={formatWholeMoney(f.paye)} sub="Statutory tax" icon={<GavelOutlined />} color="#f44336" />
            <FigureCard label="NSSA (employee)" value={formatWholeMoney(f.nssa)} sub="4.5% capped" icon={<HealthAndSafetyOutlined />} color="#2196f3" />
          </>
        )}
        <FigureCard label="Pending leave" value={f.pendingLeave} icon={<BeachAccessOutlined />} color="#ff9800" />
        {seesPay && (
          <FigureCard
            label="Avg gross / run"
            value={formatWholeMoney(f.avgGross)}
            sub={f.departments > 0 ? `${f.departments} dept` : 'No dept set'}
            icon={<BusinessCenterOutlined />}
            color="#607d8b"
          />
        )}
      </FigureGrid>
      <PageTabs value={tab} onChange={setTab} labels={['Overview', `Employees (${members.length})`, `Leave (${counts.all})`]} />
      {tab === 0 && <HrOverview members={members} figures={f} leave={counts} records={records} canOpenFinance={access.canAccessModule('finance')} seesPay={seesPay} />}
      {tab === 1 && <EmployeesTab rows={employees} search={search} onSearch={setSearch} />}
      {tab === 2 && (
        <LeaveTab
          rows={(leave.data?.rows ?? []) as Doc[]}
          pager={leave.pager}
          members={members}
          search={search}
          status={status}
          onSearch={setSearch}
          onStatus={setStatus}
          onDecide={(r, d) => void decide(r, d)}
          onDelete={(r) => void remove(r)}
          me={access.userId}
          owner={access.isOwner}
        />
      )}
      <LeaveDialog open={dialogOpen} form={form} members={members} saving={saving} onChange={setForm} onCancel={() => setDialogOpen(false)} onSubmit={() => void submit()} />
      <NoticeSnackbar message={message} onClose={clear} />
      {confirm.dialog}
    </Stack>
  );
}
