// The register's "New payment" dialog: a regular payment or a school fee
// linked to a student, with the student's term balance after this payment.
import { Meter } from '@/kit';
import { useEffect, useMemo, useRef, useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardActionArea from '@mui/material/CardActionArea';
import Chip from '@mui/material/Chip';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import IconButton from '@mui/material/IconButton';
import InputAdornment from '@mui/material/InputAdornment';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Tabs from '@mui/material/Tabs';
import TextField from '@mui/material/TextField';
import ToggleButton from '@mui/material/ToggleButton';
import ToggleButtonGroup from '@mui/material/ToggleButtonGroup';
import Typography from '@mui/material/Typography';
import AccountBalanceRounded from '@mui/icons-material/AccountBalanceRounded';
import CloseRounded from '@mui/icons-material/CloseRounded';
import PaymentsRounded from '@mui/icons-material/PaymentsRounded';
import WalletRounded from '@mui/icons-material/WalletRounded';
import * as finance from '@/platform/services/finance';
import * as school from '@/platform/services/school';
import { isSchoolPaymentType, isTuitionPaymentType, splitPaymentTypes, type AccountCategory, type PaymentType } from '@/components/finance/money';
import { formatMoney } from '@/platform/formats';
import { TYPE_LABELS, type TxType } from './cashierRules';
import { StudentPicker } from './StudentPicker';
import { EMPTY_DRAFT, isReady, previewPayment, studentName, transactionData, type Draft } from './cashierDraft';
import { recordOf, type Rec } from '@/platform/bridge/replies';

function subtitleOf(t: PaymentType, schoolGroup: boolean): string {
  const id = t.id.toLowerCase();
  if (schoolGroup) {
    if (id.includes('tuition')) return 'Term & class fees';
    if (id.includes('transport')) return 'Bus & travel';
    if (id.includes('uniform')) return 'Kit & dress code';
    return 'School charge';
  }
  if (id.includes('supply') || id.includes('supplies')) return 'Stock & materials';
  if (id.includes('service')) return 'Labour & services';
  if (id.includes('misc')) return 'Other income';
  return 'Counter sale';
}

const categoryIcon = (slug: string) => (slug === 'cash' ? <PaymentsRounded /> : slug === 'bank' ? <AccountBalanceRounded /> : <WalletRounded />);

export interface PaymentDialogProps {
  open: boolean;
  onClose: () => void;
  orgId: string | undefined;
  cashierName: string;
  categories: AccountCategory[];
  paymentTypes: PaymentType[];
  category: AccountCategory | null;
  onCategory: (c: AccountCategory) => void;
  paymentType: PaymentType | null;
  onPaymentType: (t: PaymentType | null) => void;
  onSaved: (tx: Rec | null) => void;
  notify: (text: string, severity?: 'success' | 'error') => void;
}

export function PaymentDialog(p: PaymentDialogProps) {
  const [draft, setDraft] = useState<Draft>(EMPTY_DRAFT);
  const [preview, setPreview] = useState<Rec | null>(null);
  const [saving, setSaving] = useState(false);
  const groups = useMemo(() => splitPaymentTypes(p.paymentTypes), [p.paymentTypes]);
  const group = draft.isSchoolPayment ? groups.school : groups.general;
  const [picked, setStudent] = useState<Rec | null>(null);
  const student = picked && String(picked._id) === draft.studentId ? picked : null;
  const request = useRef(0);
  const { onPaymentType } = p;

  useEffect(() => {
    if (!p.open) return;
    setDraft(EMPTY_DRAFT);
    setPreview(null);
    onPaymentType(groups.general[0] ?? p.paymentTypes[0] ?? null);
    // a fresh draft each time the dialog opens
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [p.open]);

  const tuition = p.paymentType ? isTuitionPaymentType(p.paymentType) : false;
  useEffect(() => {
    const n = ++request.current;
    if (!p.open || !draft.isSchoolPayment || !draft.studentId) {
      setPreview(null);
      return;
    }
    const extra = previewPayment(draft, tuition);
    school
      .getStudentTermFeeBalance(draft.studentId, extra)
      .then((reply) => {
        const d = recordOf(reply);
        if (n === request.current && d) setPreview(d);
      })
      .catch(() => undefined);
  }, [p.open, draft.isSchoolPayment, draft.studentId, draft.amount, draft.type, tuition]);

  const switchGroup = (schoolFee: boolean) => {
    setDraft((d) => ({ ...d, isSchoolPayment: schoolFee, studentId: schoolFee ? d.studentId : null }));
    const next = schoolFee ? groups.school : groups.general;
    if (!p.paymentType || !next.some((t) => t.id === p.paymentType!.id)) p.onPaymentType(next[0] ?? null);
  };

  const ready = isReady(draft, p.category, p.paymentType);
  const schoolFee = draft.isSchoolPayment || (!!student && !!p.paymentType && isSchoolPaymentType(p.paymentType));

  const save = async () => {
    if (!p.orgId || !p.category || !p.paymentType) return;
    const data = transactionData(p.orgId, draft, p.category, p.paymentType, student, p.cashierName);
    if (!data) return;
    setSaving(true);
    try {
      const reply = await finance.createCashierTransaction(data);
      if (reply.success) {
        p.notify('Payment recorded successfully');
        setDraft(EMPTY_DRAFT);
        p.onPaymentType(groups.general[0] ?? null);
        p.onSaved(recordOf(reply));
      } else p.notify(reply.error || 'Failed to record', 'error');
    } catch {
      p.notify('Failed to record transaction', 'error');
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog open={p.open} onClose={p.onClose} fullWidth maxWidth="md" data-testid="cashier-dialog">
      <DialogTitle>
        <Stack direction="row" spacing={1} alignItems="center">
          <Box sx={{ flex: 1, minWidth: 0 }}>
            <Stack direction="row" spacing={1} alignItems="center">
              <span>New payment</span>
              <Chip size="small" color={draft.isSchoolPayment ? 'secondary' : 'default'} label={draft.isSchoolPayment ? 'School fees' : 'Regular'} />
            </Stack>
            <Typography variant="body2" color="text.secondary" noWrap>
              {p.paymentType?.name ?? 'Pick category'} · {p.category?.name ?? 'Pick method'}
            </Typography>
          </Box>
          <IconButton aria-label="Close" onClick={p.onClose}>
            <CloseRounded />
          </IconButton>
        </Stack>
      </DialogTitle>
      <DialogContent dividers>
        <Stack spacing={2}>
          <Tabs value={p.categories.findIndex((c) => c.id === p.category?.id) === -1 ? false : p.categories.findIndex((c) => c.id === p.category?.id)} variant="fullWidth" onChange={(_, i: number) => p.onCategory(p.categories[i])}>
            {p.categories.map((c) => (
              <Tab key={c.id} icon={categoryIcon(c.slug)} iconPosition="start" label={c.name} />
            ))}
          </Tabs>
          <Box>
            <Typography fontWeight={700} sx={{ mb: 1 }}>
              What is this payment for?
            </Typography>
            <ToggleButtonGroup exclusive fullWidth value={draft.isSchoolPayment ? 'school' : 'regular'} onChange={(_, v: string | null) => v && switchGroup(v === 'school')}>
              <ToggleButton value="school" data-testid="cashier-school">
                <Stack>
                  <span>School fees</span>
                  <Typography variant="caption">Tuition, transport, uniform</Typography>
                </Stack>
              </ToggleButton>
              <ToggleButton value="regular" data-testid="cashier-regular">
                <Stack>
                  <span>Regular expense</span>
                  <Typography variant="caption">Sales, supplies & services</Typography>
                </Stack>
              </ToggleButton>
            </ToggleButtonGroup>
          </Box>
          {draft.isSchoolPayment ? (
            <Box>
              <Stack direction="row" spacing={1} alignItems="center" sx={{ mb: 1 }}>
                <Typography fontWeight={700}>Link to student</Typography>
                <Chip size="small" color="warning" label="Required" />
              </Stack>
              <StudentPicker
                value={student}
                onChange={(s) => {
                  setStudent(s);
                  setDraft((d) => ({ ...d, studentId: s ? String(s._id) : null }));
                }}
              />
              {preview ? (
                preview.hasClassFees === true ? (
                  <Card variant="outlined" sx={{ p: 1.5, mt: 1 }} data-testid="cashier-preview">
                    <Typography variant="body2" fontWeight={600}>
                      {String(preview.termLabel ?? '')} · {Math.round(Number(preview.percentPaid) || 0)}% paid
                    </Typography>
                    <Meter
                      label="Term fees paid"
                      value={Number(preview.percentPaid) || 0}
                      color={(Number(preview.remainingBalance) || 0) <= 0 ? 'success' : 'primary'}
                      sx={{ my: 1 }}
                    />
                    {(Number(preview.creditBalance) || 0) > 0 && (
                      <Alert severity="warning" sx={{ mb: 1 }} data-testid="cashier-overpayment">
                        {`This pays ${formatMoney(preview.creditBalance)} more than the term's fees. It stays on the student's account as credit.`}
                      </Alert>
                    )}
                    <Stack direction="row" justifyContent="space-between">
                      <Typography variant="body2">Term fees {formatMoney(preview.feesPerTerm)}</Typography>
                      {(Number(preview.remainingBalance) || 0) > 0 ? (
                        <Typography variant="body2" color="error">
                          {formatMoney(preview.remainingBalance)} remaining
                        </Typography>
                      ) : (
                        <Typography variant="body2" color="success.dark">
                          Fully paid
                        </Typography>
                      )}
                    </Stack>
                  </Card>
                ) : (
                  <Typography variant="body2" color="warning.dark" sx={{ mt: 1 }}>
                    Assign this student to a class with fees per term in School → Classes.
                  </Typography>
                )
              ) : null}
            </Box>
          ) : null}
          <Box>
            <Typography fontWeight={700} sx={{ mb: 1 }}>
              {draft.isSchoolPayment ? 'Fee category' : 'Expense category'}
            </Typography>
            {group.length === 0 ? (
              <Typography color="text.secondary">No categories configured — add them in Finance settings.</Typography>
            ) : (
              <Box sx={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(160px, 1fr))', gap: 1 }}>
                {group.map((t) => {
                  const on = p.paymentType?.id === t.id;
                  return (
                    <Card key={t.id} variant="outlined" sx={{ borderColor: on ? 'primary.main' : undefined, borderWidth: on ? 2 : 1 }}>
                      <CardActionArea onClick={() => p.onPaymentType(t)} sx={{ p: 1.5 }} data-testid={`cashier-type-${t.id}`}>
                        <Typography fontWeight={600}>{t.name}</Typography>
                        <Typography variant="caption" color="text.secondary">
                          {subtitleOf(t, draft.isSchoolPayment)}
                        </Typography>
                        {on ? <Chip size="small" color="primary" label="Selected" sx={{ ml: 1 }} /> : null}
                      </CardActionArea>
                    </Card>
                  );
                })}
              </Box>
            )}
          </Box>
          <Box>
            <Typography fontWeight={700} sx={{ mb: 1 }}>
              Transaction type
            </Typography>
            <Stack direction="row" spacing={1} sx={{ flexWrap: 'wrap', gap: 1 }}>
              {(['sale', 'refund', 'deposit', 'withdrawal'] as TxType[]).map((t) => (
                <Chip key={t} label={TYPE_LABELS[t]} color={draft.type === t ? 'primary' : 'default'} variant={draft.type === t ? 'filled' : 'outlined'} onClick={() => setDraft((d) => ({ ...d, type: t }))} data-testid={`cashier-kind-${t}`} />
              ))}
            </Stack>
          </Box>
          <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
            <TextField
              label="Amount"
              type="number"
              autoFocus={!draft.isSchoolPayment}
              value={draft.amount}
              onChange={(e) => setDraft((d) => ({ ...d, amount: e.target.value }))}
              slotProps={{ input: { startAdornment: <InputAdornment position="start">$</InputAdornment> }, htmlInput: { min: 0, step: 0.01, 'data-testid': 'cashier-amount' } }}
            />
            <TextField label="Reference" placeholder="Receipt #, invoice…" value={draft.reference} onChange={(e) => setDraft((d) => ({ ...d, reference: e.target.value }))} slotProps={{ htmlInput: { 'data-testid': 'cashier-reference' } }} />
            <TextField label="Description" placeholder="Optional note" value={draft.description} onChange={(e) => setDraft((d) => ({ ...d, description: e.target.value }))} sx={{ flex: 1 }} slotProps={{ htmlInput: { 'data-testid': 'cashier-description' } }} />
          </Stack>
          {ready ? (
            <Card variant="outlined" sx={{ p: 1.5, bgcolor: 'action.hover' }} data-testid="cashier-summary">
              <Typography variant="caption" color="text.secondary">
                You are recording
              </Typography>
              <Typography fontWeight={700}>
                {formatMoney(Number.parseFloat(draft.amount) || 0)} · {p.paymentType?.name} · {TYPE_LABELS[draft.type]}
              </Typography>
              {schoolFee && student ? (
                <Typography variant="body2">
                  {studentName(student)} ({String(student.studentNumber ?? '')})
                </Typography>
              ) : null}
            </Card>
          ) : null}
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={p.onClose}>Cancel</Button>
        <Button variant="contained" disabled={!ready || saving} onClick={() => void save()} data-testid="cashier-save">
          {saving ? 'Recording…' : draft.isSchoolPayment ? 'Record school fee' : 'Record payment'}
        </Button>
      </DialogActions>
    </Dialog>
  );
}
