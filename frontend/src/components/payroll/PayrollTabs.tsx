// The payroll page's tabs: the overview charts, the records table and the
// summary by pay period.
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
import type { ReactNode } from 'react';
import type { PayPeriodSums, PayrollRecordsPage } from '@/platform/services/payroll';
import { deductionSlicesOf, deductionTotal, idText, num, payrollName, text, type Doc, type HrMember } from './payrollFigures';
import { formatMoney, formatMoneyTick } from '@/platform/formats';
import { Bars, ChartCard, Doughnut, usePaging, EmptyRow, HeadRow, TableFrame } from '@/kit';

export function PayrollOverview({ view }: { view: PayrollRecordsPage }) {
  // The eight latest periods, oldest of them first.
  const trend = view.periods.slice(0, 8).reverse();
  return (
    <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr', lg: '5fr 7fr' } }}>
      <ChartCard title="Deductions breakdown">
        <Doughnut slices={deductionSlicesOf(view.deductions)} height={260} empty="No payroll records yet." />
      </ChartCard>
      <ChartCard title="Net pay by period">
        <Bars
          labels={trend.map((g) => g.period)}
          values={trend.map((g) => g.net)}
          label="Net pay"
          height={260}
          empty="Add payroll records to see trends."
          format={(v) => formatMoney(v ?? 0)}
          axisFormat={formatMoneyTick}
        />
      </ChartCard>
    </Box>
  );
}

export interface RecordsTabProps {
  /** One page of the records the search and period keep. */
  rows: Doc[];
  pager: ReactNode;
  members: HrMember[];
  periods: string[];
  search: string;
  period: string;
  onSearch: (s: string) => void;
  onPeriod: (p: string) => void;
  onEdit: (r: Doc) => void;
  onDelete: (r: Doc) => void;
}

export function PayrollRecordsTab({ rows, pager, members, periods, search, period, onSearch, onPeriod, onEdit, onDelete }: RecordsTabProps) {
  return (
    <Card variant="outlined">
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} sx={{ p: 2 }}>
        <TextField size="small" placeholder="Search employee or period…" value={search} onChange={(e) => onSearch(e.target.value)} sx={{ flex: 1 }} slotProps={{ htmlInput: { 'data-testid': 'payroll-search' } }} />
        <TextField size="small" select label="Period" value={period} onChange={(e) => onPeriod(e.target.value)} sx={{ minWidth: 180 }}>
          <MenuItem value="all">All periods</MenuItem>
          {periods.map((p) => (
            <MenuItem key={p} value={p}>
              {p}
            </MenuItem>
          ))}
        </TextField>
      </Stack>
      <TableFrame>
        <Table size="small" data-testid="payroll-records">
          <HeadRow cells={['Employee', 'Period', 'Gross', 'Deductions', 'Net', 'Actions']} right={['Gross', 'Deductions', 'Net']} />
          <TableBody>
            {rows.map((r, i) => (
              <TableRow key={idText(r._id) || i} data-testid="payroll-row">
                <TableCell>{payrollName(members, r.employeeId)}</TableCell>
                <TableCell>
                  <Chip size="small" label={text(r.payPeriod) || '—'} />
                </TableCell>
                <TableCell align="right">{formatMoney(num(r.gross))}</TableCell>
                <TableCell align="right" data-testid="payroll-row-deductions">
                  {formatMoney(deductionTotal(r))}
                </TableCell>
                <TableCell align="right" sx={{ fontWeight: 700 }} data-testid="payroll-row-net">
                  {formatMoney(num(r.net))}
                </TableCell>
                <TableCell sx={{ whiteSpace: 'nowrap' }}>
                  <Button size="small" onClick={() => onEdit(r)}>
                    Edit
                  </Button>
                  <Button size="small" color="error" onClick={() => onDelete(r)}>
                    Delete
                  </Button>
                </TableCell>
              </TableRow>
            ))}
            {rows.length === 0 && <EmptyRow span={6} search={search} matching="payroll records">No payroll records match your filters.</EmptyRow>}
          </TableBody>
        </Table>
      </TableFrame>
      {pager}
    </Card>
  );
}

export function PayrollPeriodsTab({ groups }: { groups: PayPeriodSums[] }) {
  const paging = usePaging(groups);
  return (
    <Card variant="outlined">
      <TableFrame>
        <Table size="small">
          <HeadRow cells={['Pay period', 'Records', 'Gross', 'Net']} right={['Records', 'Gross', 'Net']} />
          <TableBody>
            {paging.shown.map((g) => (
              <TableRow key={g.period}>
                <TableCell>{g.period}</TableCell>
                <TableCell align="right">{g.records}</TableCell>
                <TableCell align="right">{formatMoney(g.gross)}</TableCell>
                <TableCell align="right">{formatMoney(g.net)}</TableCell>
              </TableRow>
            ))}
            {groups.length === 0 && <EmptyRow span={4}>No pay periods to summarise.</EmptyRow>}
          </TableBody>
        </Table>
      </TableFrame>
      {paging.pager}
    </Card>
  );
}
