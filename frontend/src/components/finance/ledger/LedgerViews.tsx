// The general-ledger views of the ledger data the finance page loads.
import { Fragment, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Chip from '@mui/material/Chip';
import Collapse from '@mui/material/Collapse';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import ExpandLessRounded from '@mui/icons-material/ExpandLessRounded';
import ExpandMoreRounded from '@mui/icons-material/ExpandMoreRounded';
import { localeDate } from '@/platform/formats';
import { formatMoneyAbs, toAmount } from '@/platform/formats';
import { usePaging, TableFrame, HeadRow, RefusalNote, useRefusal } from '@/kit';
import { netResult, signedMoney } from './statementFigures';
import { type Rec } from '@/platform/bridge/replies';

const money = (v: unknown) => formatMoneyAbs(v);
const dash = (v: unknown) => (toAmount(v) === 0 ? '—' : formatMoneyAbs(v));

function AccountCell({ code, name }: { code: unknown; name: unknown }) {
  return (
    <TableCell>
      <Typography variant="caption" color="text.secondary" display="block">
        {String(code ?? '')}
      </Typography>
      {String(name ?? '')}
    </TableCell>
  );
}

export function StatementsView({ statements, trialBalance }: { statements: Rec | null; trialBalance: Rec[] }) {
  const income = (statements?.incomeStatement ?? {}) as Rec;
  const sheet = (statements?.balanceSheet ?? {}) as Rec;
  const lines = (Array.isArray(income.lines) ? (income.lines as Rec[]) : []).slice(0, 16);
  const debit = trialBalance.reduce((s, r) => s + toAmount(r.debit), 0);
  const credit = trialBalance.reduce((s, r) => s + toAmount(r.credit), 0);
  const net = netResult(income.netIncome);
  return (
    <Stack direction={{ xs: 'column', lg: 'row' }} spacing={2} alignItems="flex-start" data-testid="ledger-statements">
      <Card variant="outlined" sx={{ flex: 1, minWidth: 0, width: '100%' }}>
        <CardContent>
          <Typography fontWeight={700}>Income statement</Typography>
          <Table size="small" data-testid="income-statement">
            <TableBody>
              {lines.map((l, i) => (
                <TableRow key={`${String(l.code)}-${i}`}>
                  <AccountCell code={l.code} name={l.name} />
                  <TableCell align="right">{money(l.amount)}</TableCell>
                </TableRow>
              ))}
              <TableRow>
                <TableCell sx={{ fontWeight: 700 }} data-testid="income-net-label">{net.label}</TableCell>
                <TableCell align="right" sx={{ fontWeight: 700, whiteSpace: 'nowrap' }} data-testid="income-net">
                  {net.amount}
                </TableCell>
              </TableRow>
            </TableBody>
          </Table>
        </CardContent>
      </Card>
      <Card variant="outlined" sx={{ flex: 2, minWidth: 0, width: '100%' }}>
        <CardContent>
          <Typography fontWeight={700}>Trial balance</Typography>
          {trialBalance.length === 0 ? (
            <Typography color="text.secondary" sx={{ py: 2 }}>
              No posted balances yet. Use Sync ops → GL in the bridge bar above.
            </Typography>
          ) : (
            <TableFrame maxHeight={480}>
              <Table size="small" stickyHeader data-testid="trial-balance">
                <TableHead>
                  <TableRow>
                    <TableCell>Account</TableCell>
                    <TableCell align="right">Debit</TableCell>
                    <TableCell align="right">Credit</TableCell>
                    <TableCell align="right">Balance</TableCell>
                  </TableRow>
                </TableHead>
                <TableBody>
                  {trialBalance.map((r, i) => (
                    <TableRow key={`${String(r.code)}-${i}`}>
                      <AccountCell code={r.code} name={r.name} />
                      <TableCell align="right">{money(r.debit)}</TableCell>
                      <TableCell align="right">{money(r.credit)}</TableCell>
                      <TableCell align="right">{money(r.balance)}</TableCell>
                    </TableRow>
                  ))}
                  <TableRow>
                    <TableCell sx={{ fontWeight: 700 }}>Totals</TableCell>
                    <TableCell align="right" sx={{ fontWeight: 700 }} data-testid="tb-debit">
                      {money(debit)}
                    </TableCell>
                    <TableCell align="right" sx={{ fontWeight: 700 }} data-testid="tb-credit">
                      {money(credit)}
                    </TableCell>
                    <TableCell />
                  </TableRow>
                </TableBody>
              </Table>
            </TableFrame>
          )}
        </CardContent>
      </Card>
      <Card variant="outlined" sx={{ flex: 1, minWidth: 0, width: '100%' }}>
        <CardContent>
          <Typography fontWeight={700}>Balance sheet summary</Typography>
          {(['Assets', 'Liabilities', 'Equity'] as const).map((k) => (
            <Stack key={k} direction="row" justifyContent="space-between" sx={{ py: 0.5 }}>
              <Typography>{k}</Typography>
              <Typography fontWeight={600} data-testid={`sheet-${k.toLowerCase()}`}>
                {signedMoney(sheet[k.toLowerCase()])}
              </Typography>
            </Stack>
          ))}
        </CardContent>
      </Card>
    </Stack>
  );
}

export function JournalView({ journals }: { journals: Rec[] }) {
  const [openKey, setOpenKey] = useState<string | null>(null);
  const { shown, pager } = usePaging(journals, { perPage: 25, testId: 'finance-pager' });
  if (journals.length === 0) {
    return <Typography color="text.secondary">No journal entries yet. Record activity under Operations, then Sync ops → GL.</Typography>;
  }
  return (
    <Stack spacing={1} data-testid="ledger-journal">
      {shown.map((j, i) => {
        const key = String(j._id ?? j.sourceRef ?? i);
        const on = openKey === key;
        const lines = Array.isArray(j.lines) ? (j.lines as Rec[]) : [];
        return (
          <Card key={key} variant="outlined">
            <Stack
              direction="row"
              spacing={1}
              alignItems="center"
              sx={{ p: 1.5, cursor: 'pointer', flexWrap: 'wrap' }}
              onClick={() => setOpenKey(on ? null : key)}
              role="button"
              aria-expanded={on}
              data-testid="journal-entry"
            >
              {on ? <ExpandLessRounded /> : <ExpandMoreRounded />}
              <Typography variant="body2" color="text.secondary">
                {localeDate(j.postedAt ?? j.date)}
              </Typography>
              <Typography variant="body2" sx={{ flex: 1, minWidth: 0 }}>
                {String(j.memo ?? '')}
              </Typography>
              <Chip size="small" variant="outlined" label={String(j.sourceType ?? '')} />
            </Stack>
            <Collapse in={on} unmountOnExit>
              <Box sx={{ px: 1.5, pb: 1.5, overflowX: 'auto' }}>
                <TableFrame>
                  <Table size="small">
                    <TableHead>
                      <TableRow>
                        <TableCell>Account</TableCell>
                        <TableCell align="right">Debit</TableCell>
                        <TableCell align="right">Credit</TableCell>
                      </TableRow>
                    </TableHead>
                    <TableBody>
                      {lines.map((l, n) => (
                        <TableRow key={n}>
                          <TableCell>
                            {String(l.accountCode ?? '')} — {String(l.accountName ?? '')}
                          </TableCell>
                          <TableCell align="right">{dash(l.debit)}</TableCell>
                          <TableCell align="right">{dash(l.credit)}</TableCell>
                        </TableRow>
                      ))}
                    </TableBody>
                  </Table>
                </TableFrame>
              </Box>
            </Collapse>
          </Card>
        );
      })}
      {pager}
    </Stack>
  );
}

export function ChartView({ coa }: { coa: Rec[] }) {
  return (
    <TableFrame outlined>
      <Table size="small" data-testid="ledger-coa">
        <HeadRow cells={['Code', 'Name', 'Type', 'Status']} nowrap={false} />
        <TableBody>
          {coa.map((a, i) => (
            <TableRow key={`${String(a.code)}-${i}`}>
              <TableCell>{String(a.code ?? '')}</TableCell>
              <TableCell>{String(a.name ?? '')}</TableCell>
              <TableCell>{String(a.type ?? '')}</TableCell>
              <TableCell>
                <Chip size="small" variant="outlined" color={a.enabled ? 'success' : 'default'} label={a.enabled ? 'Active' : 'Disabled'} />
              </TableCell>
            </TableRow>
          ))}
        </TableBody>
      </Table>
    </TableFrame>
  );
}

/** A number field's value: an empty or bad field counts as 0. */
export const countedValue = (text: string) => countedOrNone(text) ?? 0;

/** A counted figure of a reconciliation: an empty or bad field was not
 *  counted, so nothing is adjusted for that account. */
export const countedOrNone = (text: string): number | undefined => {
  const n = Number.parseFloat(text);
  return Number.isFinite(n) ? n : undefined;
};

export function ReconcileView({
  onReconcile,
}: {
  onReconcile: (cash: number | undefined, bank: number | undefined, notes: string) => Promise<void>;
}) {
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [f, setF] = useState({ cash: '', bank: '', notes: '' });
  const refusal = useRefusal('accounting_reconcile_cmd');
  const post = async () => {
    setBusy(true);
    await onReconcile(countedOrNone(f.cash), countedOrNone(f.bank), f.notes);
    setBusy(false);
    setOpen(false);
  };
  return (
    <Fragment>
      <Card variant="outlined" sx={{ p: 2 }} data-testid="ledger-reconcile">
        <Typography sx={{ mb: 2 }}>
          Count physical cash and verify your bank statement. Variances post as adjusting journal entries to Cash/Bank and offset accounts.
        </Typography>
        <Stack direction="row" spacing={2} alignItems="center" flexWrap="wrap" useFlexGap>
          <Button variant="contained" disabled={!!refusal} onClick={() => setOpen(true)}>
            Start reconciliation
          </Button>
          <RefusalNote reason={refusal} />
        </Stack>
      </Card>
      <Dialog open={open} onClose={() => setOpen(false)} fullWidth maxWidth="xs">
        <DialogTitle>Cash & bank reconciliation</DialogTitle>
        <DialogContent>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <TextField label="Counted cash on hand" type="number" helperText="Leave empty if not counted" value={f.cash} onChange={(e) => setF({ ...f, cash: e.target.value })} slotProps={{ htmlInput: { 'data-testid': 'reconcile-cash' } }} />
            <TextField label="Bank statement balance" type="number" helperText="Leave empty if not counted" value={f.bank} onChange={(e) => setF({ ...f, bank: e.target.value })} slotProps={{ htmlInput: { 'data-testid': 'reconcile-bank' } }} />
            <TextField label="Notes" multiline rows={2} value={f.notes} onChange={(e) => setF({ ...f, notes: e.target.value })} slotProps={{ htmlInput: { 'data-testid': 'reconcile-notes' } }} />
          </Stack>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setOpen(false)}>Cancel</Button>
          <Button
            variant="contained"
            disabled={busy || (countedOrNone(f.cash) === undefined && countedOrNone(f.bank) === undefined)}
            onClick={() => void post()}
          >
            Post adjustments
          </Button>
        </DialogActions>
      </Dialog>
    </Fragment>
  );
}
