// School fee payments taken at the cashier, newest first as the register
// lists them: one page at a time, picked and summed on the back end, so the
// tab never takes the cashier's every transaction.

import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import Typography from '@mui/material/Typography';
import { getCashierView } from '@/platform/services/finance';
import type { Doc } from '@/platform/bridge/command';
import { formatWhen, orDash, signedAmount, text } from './feeRows';
import { formatMoney } from '@/platform/formats';
import { LoadError, Spinner, useServerPaging, TableFrame } from '@/kit';

const SCHOOL_PAYMENTS = { search: '', type: 'all', category: 'all', paymentType: 'all', from: null, to: null, schoolOnly: true };
const loadPage = (page: number, pageSize: number) => getCashierView(null, SCHOOL_PAYMENTS, { page, pageSize });

export function FeePaymentsTab() {
  const paging = useServerPaging(loadPage, { sizes: [25, 50, 100], testId: 'fee-pager' });
  const { data, loading, error } = paging;
  const payments = (data?.rows ?? []) as Doc[];
  if (loading) return <Spinner testId="tab-loading" text="Loading school payments…" />;

  return (
    <Stack spacing={2}>
      <LoadError context="Could not load the cashier payments:" error={error} testId="load-error" />
      <Typography variant="body2" color="text.secondary">
        All cashier payments marked as school-related, linked to enrolled students.
      </Typography>
      <Typography variant="h6" fontWeight={700} data-testid="total-collected">
        Total collected: {formatMoney(data?.collected ?? 0)}
      </Typography>
      <TableFrame>
        <Table size="small" sx={{ minWidth: 720 }}>
          <TableHead>
            <TableRow>
              <TableCell>Date</TableCell>
              <TableCell>Student</TableCell>
              <TableCell>Class</TableCell>
              <TableCell>Payment type</TableCell>
              <TableCell>Reference</TableCell>
              <TableCell align="right">Amount</TableCell>
            </TableRow>
          </TableHead>
          <TableBody data-testid="fee-rows">
            {payments.length === 0 ? (
              <TableRow>
                <TableCell colSpan={6} align="center" sx={{ py: 4, color: 'text.secondary' }}>
                  No school payments recorded yet.
                </TableCell>
              </TableRow>
            ) : (
              payments.map((tx, i) => {
                const amount = signedAmount(tx);
                return (
                  <TableRow key={text(tx._id) || i}>
                    <TableCell sx={{ whiteSpace: 'nowrap' }}>{formatWhen(tx.createdAt)}</TableCell>
                    <TableCell>
                      <Stack direction="row" spacing={1} alignItems="center">
                        <span>{orDash(tx.studentName)}</span>
                        {text(tx.studentNumber) && (
                          <Chip size="small" label={text(tx.studentNumber)} sx={{ fontFamily: 'monospace' }} />
                        )}
                      </Stack>
                    </TableCell>
                    <TableCell>{orDash(tx.className)}</TableCell>
                    <TableCell>{orDash(tx.paymentType)}</TableCell>
                    <TableCell>{orDash(tx.reference)}</TableCell>
                    <TableCell align="right" sx={{ color: amount < 0 ? 'error.main' : undefined, fontWeight: 600 }}>
                      {formatMoney(amount)}
                    </TableCell>
                  </TableRow>
                );
              })
            )}
          </TableBody>
        </Table>
      </TableFrame>
      {paging.pager}
    </Stack>
  );
}
