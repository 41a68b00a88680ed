// The payroll record dialog: employee, pay period, gross and the four typed
// deductions, with the live net and the Zimbabwe figures the record will be
// stored with.
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { computeZwPayroll } from './zimbabwePayroll';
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

export interface PayrollRecordDialogProps {
  open: boolean;
  editing: boolean;
  form: RecordForm;
  members: HrMember[];
  saving: boolean;
  /** The stored gross of the record being edited: its figures are worked out again only for a new gross. */
  storedGross?: number;
  onChange: (form: RecordForm) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function PayrollRecordDialog({ open, editing, form, members, saving, storedGross, onChange, onCancel, onSave }: PayrollRecordDialogProps) {
  const gross = fieldNumber(form.gross);
  const zw = !editing || gross !== storedGross ? computeZwPayroll(gross) : null;
  const set = (key: keyof RecordForm) => (e: { target: { value: string } }) => onChange({ ...form, [key]: e.target.value });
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
            <TextField key={key} label={label} type="number" value={form[key]} onChange={set(key)} slotProps={{ htmlInput: { 'data-testid': `payroll-${key}`, step: '0.01' } }} />
          ))}
          <Typography sx={{ fontWeight: 600 }} data-testid="payroll-live-net">
            Net pay: {formatMoney(formNet(form))}
          </Typography>
          {zw && (
            <Typography variant="body2" color="text.secondary" data-testid="payroll-zw-preview">
              Zimbabwe figures on save: PAYE {formatMoney(zw.paye)}, AIDS levy {formatMoney(zw.aidsLevy)}, NSSA {formatMoney(zw.nssaEmployee)}, net{' '}
              {formatMoney(zw.net)}
            </Typography>
          )}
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
