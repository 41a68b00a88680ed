// The payroll record dialog: employee, pay period, gross and the four
// deductions, with the one net the record will be stored with (the Zimbabwe
// figures of the gross, or the typed deductions of a record of another
// country).
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { computeZwPayroll, type ZwPayrollFigures } from './zimbabwePayroll';
import { type HrMember } from './payrollFigures';
import { formatMoney } from '@/platform/formats';

export interface RecordForm {
  employeeId: string;
  payPeriod: string;
  gross: string;
  tax: string;
  insurance: string;
  retirement: string;
  other: string;
}

export const emptyRecordForm = (now = new Date()): RecordForm => ({
  employeeId: '',
  payPeriod: now.toISOString().slice(0, 7),
  gross: '',
  tax: '',
  insurance: '',
  retirement: '',
  other: '',
});

/** A field as a number, 0 when it does not read as one. */
export const fieldNumber = (value: string) => {
  const n = Number(value);
  return value.trim() !== '' && Number.isFinite(n) ? n : 0;
};

export function formNet(form: RecordForm): number {
  return fieldNumber(form.gross) - fieldNumber(form.tax) - fieldNumber(form.insurance) - fieldNumber(form.retirement) - fieldNumber(form.other);
}

const NUMBER_FIELDS: Array<[keyof RecordForm, string]> = [
  ['gross', 'Gross pay'],
  ['tax', 'Tax'],
  ['insurance', 'Insurance'],
  ['retirement', 'Retirement'],
  ['other', 'Other'],
];

/** What the record will be stored with when the dialog is saved: one net, and the deductions beside it. */
export interface StoredFigures {
  /** The Zimbabwe rules set the deductions from the gross: the fields only show them. */
  computed: boolean;
  deductions: Record<'tax' | 'insurance' | 'retirement' | 'other', number>;
  net: number;
  zw: ZwPayrollFigures | null;
}

/**
 * The figures a save stores. A new record, or a Zimbabwe record with a new
 * gross, takes the Zimbabwe figures of the gross; a Zimbabwe record whose
 * gross stays keeps its stored figures; any other record is stored as typed.
 */
export function storedFigures(form: RecordForm, edited?: { gross: number; net: number; zimbabwean: boolean }): StoredFigures {
  const gross = fieldNumber(form.gross);
  const typed = { tax: fieldNumber(form.tax), insurance: fieldNumber(form.insurance), retirement: fieldNumber(form.retirement), other: fieldNumber(form.other) };
  if (edited && !edited.zimbabwean) return { computed: false, deductions: typed, net: formNet(form), zw: null };
  if (edited && gross === edited.gross) return { computed: true, deductions: typed, net: edited.net, zw: null };
  const zw = computeZwPayroll(gross);
  if (!zw) return { computed: true, deductions: { tax: 0, insurance: 0, retirement: 0, other: 0 }, net: 0, zw: null };
  return { computed: true, deductions: { tax: zw.tax, insurance: zw.nssaEmployee, retirement: 0, other: 0 }, net: zw.net, zw };
}

export interface PayrollRecordDialogProps {
  open: boolean;
  editing: boolean;
  form: RecordForm;
  members: HrMember[];
  saving: boolean;
  /** The record being edited: its stored gross and net, and whether the Zimbabwe rules made its figures. */
  edited?: { gross: number; net: number; zimbabwean: boolean };
  onChange: (form: RecordForm) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function PayrollRecordDialog({ open, editing, form, members, saving, edited, onChange, onCancel, onSave }: PayrollRecordDialogProps) {
  const figures = storedFigures(form, editing ? edited : undefined);
  const zw = figures.zw;
  const set = (key: keyof RecordForm) => (e: { target: { value: string } }) => onChange({ ...form, [key]: e.target.value });
  const shownValue = (key: keyof RecordForm) =>
    figures.computed && key !== 'gross' ? String(figures.deductions[key as keyof StoredFigures['deductions']]) : form[key];
  return (
    <Dialog open={open} onClose={onCancel} fullWidth maxWidth="sm">
      <DialogTitle>{editing ? 'Edit payroll record' : 'New payroll record'}</DialogTitle>
      <DialogContent>
        <Stack spacing={2} sx={{ pt: 1 }}>
          <TextField select label="Employee" value={form.employeeId} onChange={set('employeeId')} slotProps={{ htmlInput: { 'data-testid': 'payroll-employee' } }}>
            {members.map((m) => (
              <MenuItem key={m.id} value={m.id}>
                {m.name}
              </MenuItem>
            ))}
          </TextField>
          <TextField label="Pay period (YYYY-MM)" placeholder="2026-06" value={form.payPeriod} onChange={set('payPeriod')} slotProps={{ htmlInput: { 'data-testid': 'payroll-period' } }} />
          {NUMBER_FIELDS.map(([key, label]) => (
            <TextField
              key={key}
              label={label}
              type="number"
              value={shownValue(key)}
              onChange={set(key)}
              disabled={figures.computed && key !== 'gross'}
              slotProps={{ htmlInput: { 'data-testid': `payroll-${key}`, step: '0.01' } }}
            />
          ))}
          {figures.computed && (
            <Typography variant="body2" color="text.secondary" data-testid="payroll-zw-preview">
              {zw
                ? `Worked out from the gross by the Zimbabwe rules: PAYE ${formatMoney(zw.paye)}, AIDS levy ${formatMoney(zw.aidsLevy)}, NSSA ${formatMoney(zw.nssaEmployee)}.`
                : editing
                  ? 'Deductions follow the Zimbabwe rules from the gross; change the gross to work them out again.'
                  : 'Deductions are worked out from the gross by the Zimbabwe rules.'}
            </Typography>
          )}
          <Typography sx={{ fontWeight: 600 }} data-testid="payroll-live-net">
            Net pay: {formatMoney(figures.net)}
          </Typography>
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={onCancel}>Cancel</Button>
        <Button variant="contained" onClick={onSave} disabled={saving}>
          {editing ? 'Save' : 'Create'}
        </Button>
      </DialogActions>
    </Dialog>
  );
}
