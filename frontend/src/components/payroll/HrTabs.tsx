// The HR page's tabs: the overview charts with the recent payroll runs, the
// employee list and the leave requests.
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { useNavigate } from 'react-router';
import type { ReactNode } from 'react';
import type { LeavePage } from '@/platform/services/payroll';
import { hrName, hrNet, hrNssa, hrPaye, idText, leaveActions, leaveCounts, num, roleSlices, shortDate, text, type Doc, type hrFigures, type HrMember } from './payrollFigures';
import { formatWholeMoney } from '@/platform/formats';
import { Bars, ChartCard, Doughnut, usePaging, EmptyRow, HeadRow, TableFrame } from '@/kit';


interface HrOverviewProps {
  members: HrMember[];
  /** The cards' figures, over every record. */
  figures: ReturnType<typeof hrFigures>;
  /** The leave requests counted by status. */
  leave: LeavePage['counts'];
  /** The five latest payroll records. */
  records: Doc[];
  /** Whether the signed-in user may open the finance page, where payroll is run. */
  canOpenFinance: boolean;
  /** Whether pay figures are shown: to those who may open /payroll. */
  seesPay: boolean;
}

export function HrOverview({ members, figures: f, leave, records, canOpenFinance, seesPay }: HrOverviewProps) {
  const navigate = useNavigate();
  const payroll = [
    { label: 'Gross', value: f.gross, color: '#0AA775' },
    { label: 'PAYE', value: f.paye, color: '#f44336' },
    { label: 'NSSA', value: f.nssa, color: '#2196f3' },
    { label: 'Net paid', value: f.net, color: '#9c27b0' },
  ].filter((s) => s.value > 0);
  const pipeline = leaveCounts(leave);
  return (
    <Stack spacing={2}>
      <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr', md: `repeat(${seesPay ? 3 : 2}, minmax(0, 1fr))` } }}>
        <ChartCard title="Employees by role">
          <Doughnut slices={roleSlices(members)} height={240} empty="No employees in your organisation yet." />
        </ChartCard>
        {seesPay && <ChartCard title="Payroll breakdown (ZW)">
          <Doughnut
            slices={payroll}
            height={240}
            empty={
              <>
                No payroll runs yet.
                <br />
                {canOpenFinance ? (
                  <Button size="small" sx={{ mt: 1 }} onClick={() => navigate('/finance')}>
                    Run payroll in Finance
                  </Button>
                ) : (
                  <Typography component="span" variant="caption" color="text.secondary" data-testid="hr-finance-note">
                    Payroll is run in Finance, which your account cannot open.
                  </Typography>
                )}
              </>
            }
          />
        </ChartCard>}
        <ChartCard title="Leave pipeline">
          <Bars
            labels={pipeline.map((p) => p.label)}
            values={pipeline.map((p) => p.value)}
            color={pipeline.map((p) => p.color)}
            label="Requests"
            height={240}
            empty="No leave requests recorded."
          />
        </ChartCard>
      </Box>
      {seesPay && records.length > 0 && (
        <Card variant="outlined">
          <Typography variant="subtitle1" sx={{ fontWeight: 600, p: 2, pb: 0 }}>
            Recent payroll runs
          </Typography>
          <TableFrame>
            <Table size="small">
              <HeadRow cells={['Period', 'Employee', 'Gross', 'PAYE', 'NSSA', 'Net']} right={['Gross', 'PAYE', 'NSSA', 'Net']} />
              <TableBody>
                {records.slice(0, 5).map((r, i) => (
                  <TableRow key={idText(r._id) || i}>
                    <TableCell>{text(r.payPeriod) || '—'}</TableCell>
                    <TableCell>{text(r.employeeName) || hrName(members, r.employeeId)}</TableCell>
                    <TableCell align="right">{formatWholeMoney(num(r.gross))}</TableCell>
                    <TableCell align="right">{formatWholeMoney(hrPaye(r))}</TableCell>
                    <TableCell align="right">{formatWholeMoney(hrNssa(r))}</TableCell>
                    <TableCell align="right" sx={{ fontWeight: 700 }}>
                      {formatWholeMoney(hrNet(r))}
                    </TableCell>
                  </TableRow>
                ))}
              </TableBody>
            </Table>
          </TableFrame>
        </Card>
      )}
    </Stack>
  );
}

export function EmployeesTab({ rows, search, onSearch }: { rows: HrMember[]; search: string; onSearch: (s: string) => void }) {
  const paging = usePaging(rows);
  return (
    <Card variant="outlined">
      <Box sx={{ p: 2 }}>
        <TextField size="small" fullWidth placeholder="Search employees…" value={search} onChange={(e) => onSearch(e.target.value)} />
      </Box>
      <TableFrame>
        <Table size="small" data-testid="hr-employees">
          <HeadRow cells={['Name', 'Email', 'Role', 'Department']} />
          <TableBody>
            {paging.shown.map((m, i) => (
              <TableRow key={`${m.id}-${i}`} data-testid="hr-employee-row">
                <TableCell sx={{ fontWeight: 600 }}>{m.name}</TableCell>
                <TableCell>{m.email}</TableCell>
                <TableCell>
                  <Chip size="small" label={m.role ?? 'staff'} />
                </TableCell>
                <TableCell>{m.department ?? '—'}</TableCell>
              </TableRow>
            ))}
            {rows.length === 0 && <EmptyRow span={4} search={search} matching="employees">No employees found.</EmptyRow>}
          </TableBody>
        </Table>
      </TableFrame>
      {paging.pager}
    </Card>
  );
}

const statusColor = (status: unknown) => (status === 'Approved' ? 'success' : status === 'Rejected' ? 'error' : 'warning');

export interface LeaveTabProps {
  /** One page of the requests the status and search keep. */
  rows: Doc[];
  pager: ReactNode;
  members: HrMember[];
  search: string;
  status: string;
  onSearch: (s: string) => void;
  onStatus: (s: string) => void;
  onDecide: (r: Doc, status: 'Approved' | 'Rejected') => void;
  onDelete: (r: Doc) => void;
  /** The signed-in account's id. */
  me: string | null | undefined;
  /** Whether the signed-in person owns the organisation. */
  owner?: boolean;
}

export function LeaveTab({ rows, pager, members, search, status, onSearch, onStatus, onDecide, onDelete, me, owner = false }: LeaveTabProps) {
  return (
    <Card variant="outlined">
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} sx={{ p: 2 }}>
        <TextField size="small" placeholder="Search leave requests…" value={search} onChange={(e) => onSearch(e.target.value)} sx={{ flex: 1 }} slotProps={{ htmlInput: { 'data-testid': 'hr-leave-search' } }} />
        <TextField size="small" select label="Status" value={status} onChange={(e) => onStatus(e.target.value)} sx={{ minWidth: 160 }}>
          <MenuItem value="all">All</MenuItem>
          {['Pending', 'Approved', 'Rejected'].map((s) => (
            <MenuItem key={s} value={s}>
              {s}
            </MenuItem>
          ))}
        </TextField>
      </Stack>
      <TableFrame>
        <Table size="small" data-testid="hr-leave">
          <HeadRow cells={['Employee', 'Type', 'Dates', 'Days', 'Status', 'Actions']} />
          <TableBody>
            {rows.map((r, i) => {
              const can = leaveActions(r, me, owner);
              return (
              <TableRow key={idText(r._id) || i} data-testid="hr-leave-row">
                <TableCell>
                  {hrName(members, r.employeeId)}
                  {r.filedBy !== undefined && (
                    <Typography variant="caption" color="text.secondary" display="block" data-testid="hr-leave-filed">
                      Filed by {hrName(members, r.filedBy)}
                    </Typography>
                  )}
                </TableCell>
                <TableCell>{text(r.leaveType)}</TableCell>
                <TableCell sx={{ whiteSpace: 'nowrap' }}>
                  {shortDate(r.startDate)} – {shortDate(r.endDate)}
                </TableCell>
                <TableCell>{typeof r.days === 'number' ? r.days : ''}</TableCell>
                <TableCell>
                  <Chip size="small" color={statusColor(r.status)} label={text(r.status)} data-testid="hr-leave-status" />
                  {r.decidedBy !== undefined && (
                    <Typography variant="caption" color="text.secondary" display="block" data-testid="hr-leave-decided">
                      by {hrName(members, r.decidedBy)}
                    </Typography>
                  )}
                </TableCell>
                <TableCell sx={{ whiteSpace: 'nowrap' }}>
                  {r.status === 'Pending' && !can.decide && (
                    <Typography variant="caption" color="text.secondary" sx={{ display: 'block', whiteSpace: 'normal', maxWidth: 220 }} data-testid="hr-leave-other-decides">
                      {can.mine ? 'Another member decides your leave' : 'Another member decides a request you filed'}
                    </Typography>
                  )}
                  {can.decide && (
                    <>
                      <Button size="small" color="success" onClick={() => onDecide(r, 'Approved')}>
                        Approve
                      </Button>
                      <Button size="small" color="warning" onClick={() => onDecide(r, 'Rejected')}>
                        Reject
                      </Button>
                    </>
                  )}
                  {can.remove && (
                    <Button size="small" color="error" onClick={() => onDelete(r)}>
                      Delete
                    </Button>
                  )}
                </TableCell>
              </TableRow>
              );
            })}
            {rows.length === 0 && <EmptyRow span={6} search={search} matching="leave requests">No leave requests.</EmptyRow>}
          </TableBody>
        </Table>
      </TableFrame>
      {pager}
    </Card>
  );
}
