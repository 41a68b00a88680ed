// Enrolling or editing one student of the active level.

import { useEffect, useState } from 'react';
import dayjs from 'dayjs';
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import MenuItem from '@mui/material/MenuItem';
import Box from '@mui/material/Box';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { DatePicker } from '@mui/x-date-pickers/DatePicker';
import { LocalizationProvider } from '@mui/x-date-pickers/LocalizationProvider';
import { AdapterDayjs } from '@mui/x-date-pickers/AdapterDayjs';
import type { Doc } from '@/platform/bridge/command';
import { createSchoolStudent, updateSchoolStudent } from '@/platform/services/school';
import { levelMeta, type LevelId } from './levelMeta';
import { EMPTY_STUDENT, studentFormOf, studentPayload, studentReady, type StudentForm } from './schoolForms';

interface Props {
  open: boolean;
  student: Doc | null;
  level: LevelId;
  classes: Doc[];
  onClose: () => void;
  onSaved: () => void;
}

export function StudentDialog({ open, student, level, classes, onClose, onSaved }: Props) {
  const m = levelMeta(level);
  const [form, setForm] = useState<StudentForm>(EMPTY_STUDENT);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (open) {
      setForm(student ? studentFormOf(student) : EMPTY_STUDENT);
      setError(null);
    }
  }, [open, student]);

  const set = (key: keyof StudentForm) => (e: { target: { value: string } }) =>
    setForm((f) => ({ ...f, [key]: e.target.value }));
  const id = typeof student?._id === 'string' ? student._id : null;

  const save = async () => {
    setSaving(true);
    setError(null);
    try {
      const payload = studentPayload(form, level);
      const reply = id ? await updateSchoolStudent(id, payload) : await createSchoolStudent(payload);
      if (reply?.success) onSaved();
      else setError(reply?.error ?? 'The student was not saved');
    } catch (err) {
      setError(typeof err === 'string' ? err : 'The student was not saved');
    } finally {
      setSaving(false);
    }
  };

  const field = (label: string, key: keyof StudentForm, extra: object = {}) => (
    <TextField label={label} value={form[key]} onChange={set(key)} fullWidth
               slotProps={{ htmlInput: { 'data-testid': `student-${key}` } }} {...extra} />
  );

  return (
    <Dialog open={open} onClose={onClose} fullWidth maxWidth="sm" scroll="paper">
      <DialogTitle>
        {(id ? 'Edit ' : 'Enrol ') + m.studentLabel.toLowerCase()}
        {id && typeof student?.studentNumber === 'string' && (
          <Typography variant="body2" color="text.secondary" sx={{ fontFamily: 'monospace' }}>
            {student.studentNumber}
          </Typography>
        )}
      </DialogTitle>
      <DialogContent dividers>
        <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr', sm: '1fr 1fr' } }}>
          {field('First name', 'firstName', { required: true })}
          {field('Last name', 'lastName', { required: true })}
          <TextField select label={m.classLabel} value={form.classId} onChange={set('classId')} fullWidth
                     slotProps={{ select: { SelectDisplayProps: { 'data-testid': 'student-class' } as object } }}>
            <MenuItem value="">None</MenuItem>
            {classes.map((c) => (
              <MenuItem key={String(c._id)} value={String(c._id)}>
                {typeof c.name === 'string' ? c.name : ''}
              </MenuItem>
            ))}
          </TextField>
          {field(`${m.guardianLabel} name`, 'guardianName')}
          {field(`${m.guardianLabel} phone`, 'guardianPhone')}
          {field(`${m.guardianLabel} email`, 'guardianEmail', { type: 'email' })}
          <LocalizationProvider dateAdapter={AdapterDayjs}>
            <DatePicker
              label="Date of birth"
              value={form.dateOfBirth ? dayjs(form.dateOfBirth) : null}
              onChange={(v) => setForm((f) => ({ ...f, dateOfBirth: v && v.isValid() ? v.format('YYYY-MM-DD') : '' }))}
              disableFuture
              slotProps={{ textField: { fullWidth: true, variant: 'filled' } }}
            />
          </LocalizationProvider>
          <TextField select label="Gender" value={form.gender} onChange={set('gender')} fullWidth>
            <MenuItem value="">—</MenuItem>
            <MenuItem value="male">Male</MenuItem>
            <MenuItem value="female">Female</MenuItem>
            <MenuItem value="other">Other</MenuItem>
          </TextField>
          <TextField select label="Status" value={form.status} onChange={set('status')} fullWidth>
            <MenuItem value="active">Active</MenuItem>
            <MenuItem value="graduated">Graduated</MenuItem>
            <MenuItem value="withdrawn">Withdrawn</MenuItem>
          </TextField>
          <Box sx={{ gridColumn: '1 / -1' }}>{field('Notes', 'notes', { multiline: true, minRows: 2 })}</Box>
        </Box>
        {!id && (
          <Typography variant="body2" color="text.secondary" sx={{ mt: 2 }}>
            A unique student number (e.g. ST254319S) will be generated automatically on save.
          </Typography>
        )}
        {error && (
          <Typography color="error" variant="body2" sx={{ mt: 1 }} data-testid="student-error">
            {error}
          </Typography>
        )}
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="contained" onClick={() => void save()} disabled={saving || !studentReady(form)}>
          {saving ? 'Saving…' : id ? 'Update' : 'Add student'}
        </Button>
      </DialogActions>
    </Dialog>
  );
}
