// The leave request dialog: employee, leave type, start and end dates and
// the reason.
import type { Dayjs } from 'dayjs';
import dayjs from 'dayjs';
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import { AdapterDayjs } from '@mui/x-date-pickers/AdapterDayjs';
import { DatePicker } from '@mui/x-date-pickers/DatePicker';
import { LocalizationProvider } from '@mui/x-date-pickers/LocalizationProvider';
import type { HrMember } from './payrollFigures';

export const LEAVE_TYPES = ['Annual', 'Sick', 'Personal', 'Maternity', 'Paternity', 'Unpaid'];

export interface LeaveForm {
  employeeId: string;
  leaveType: string;
  start: Dayjs | null;
  end: Dayjs | null;
  reason: string;
}

export const emptyLeaveForm = (): LeaveForm => ({
  employeeId: '',
  leaveType: 'Annual',
  start: dayjs().startOf('day'),
  end: dayjs().startOf('day').add(1, 'day'),
  reason: '',
});

export interface LeaveDialogProps {
  open: boolean;
  form: LeaveForm;
  members: HrMember[];
  saving: boolean;
  onChange: (form: LeaveForm) => void;
  onCancel: () => void;
  onSubmit: () => void;
}

export function LeaveDialog({ open, form, members, saving, onChange, onCancel, onSubmit }: LeaveDialogProps) {
  return (
    <Dialog open={open} onClose={onCancel} fullWidth maxWidth="sm">
      <DialogTitle>New leave request</DialogTitle>
      <DialogContent>
        <LocalizationProvider dateAdapter={AdapterDayjs}>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <TextField select label="Employee" value={form.employeeId} onChange={(e) => onChange({ ...form, employeeId: e.target.value })} slotProps={{ htmlInput: { 'data-testid': 'leave-employee' } }}>
              {members.map((m) => (
                <MenuItem key={m.id} value={m.id}>
                  {m.name}
                </MenuItem>
              ))}
            </TextField>
            <TextField select label="Leave type" value={form.leaveType} onChange={(e) => onChange({ ...form, leaveType: e.target.value })}>
              {LEAVE_TYPES.map((t) => (
                <MenuItem key={t} value={t}>
                  {t}
                </MenuItem>
              ))}
            </TextField>
            <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
              <DatePicker label="Start" value={form.start} onChange={(v) => onChange({ ...form, start: v })} sx={{ flex: 1 }} />
              <DatePicker label="End" value={form.end} onChange={(v) => onChange({ ...form, end: v })} sx={{ flex: 1 }} />
            </Stack>
            <TextField label="Reason" multiline rows={2} value={form.reason} onChange={(e) => onChange({ ...form, reason: e.target.value })} />
          </Stack>
        </LocalizationProvider>
      </DialogContent>
      <DialogActions>
        <Button onClick={onCancel}>Cancel</Button>
        <Button variant="contained" onClick={onSubmit} disabled={saving}>
          Submit
        </Button>
      </DialogActions>
    </Dialog>
  );
}
