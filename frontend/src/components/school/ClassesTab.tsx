// The active level's classes with their fees, the starter classes and the
// class form.

import { useCallback, useEffect, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Chip from '@mui/material/Chip';
import InputAdornment from '@mui/material/InputAdornment';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import AutoAwesomeIcon from '@mui/icons-material/AutoAwesome';
import type { Doc } from '@/platform/bridge/command';
import {
  createSchoolClass, createSchoolClassesFromTemplates, deleteSchoolClass, getSchoolClasses, getSchoolStudents, updateSchoolClass,
} from '@/platform/services/school';
import { anyErrorText } from '@/platform/formats/messages';
import { orDash, text } from './feeRows';
import { LevelSwitcher } from './LevelSwitcher';
import { levelMeta } from './levelMeta';
import { formatMoney } from '@/platform/formats';
import { useSchoolLevel } from './SchoolLevelContext';
import { EMPTY_CLASS, classFormOf, classPayload, type ClassForm } from './schoolForms';
import { RowActions } from './RowActions';
import { ErrorNote, LoadError, Spinner, useConfirm, usePaging, TableFrame } from '@/kit';

/** The number of students whose class is this one (a class id may be stored as {"$oid": …}). */
export function studentsInClass(students: unknown, classId: string): number {
  if (!Array.isArray(students)) return 0;
  return students.filter((s) => {
    const cid = (s as Doc | null)?.classId;
    const id = cid && typeof cid === 'object' ? (cid as Doc).$oid : cid;
    return typeof id === 'string' && id === classId;
  }).length;
}

export const moveStudentsFirst = (n: number) => `Move its ${n} ${n === 1 ? 'student' : 'students'} to another class first`;

export function ClassesTab() {
  const { activeLevel } = useSchoolLevel();
  const m = levelMeta(activeLevel);
  const confirm = useConfirm();
  const tertiary = activeLevel === 'tertiary';
  const [classes, setClasses] = useState<Doc[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [form, setForm] = useState<ClassForm>(EMPTY_CLASS);
  const [editing, setEditing] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [refusal, setRefusal] = useState<{ name: string; text: string } | null>(null);
  const paging = usePaging(classes, { sizes: [25, 50, 100], resetKey: activeLevel });

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const reply = await getSchoolClasses(null, activeLevel);
      if (reply?.success && Array.isArray(reply.data)) setClasses(reply.data);
      setError(reply?.success ? null : (reply?.error ?? 'The reply was not understood'));
    } catch (err) {
      setError(anyErrorText(err));
    } finally {
      setLoading(false);
    }
  }, [activeLevel]);

  useEffect(() => {
    setForm(EMPTY_CLASS);
    setEditing(null);
    void load();
  }, [load]);

  const set = (key: keyof ClassForm) => (e: { target: { value: string } }) => setForm((f) => ({ ...f, [key]: e.target.value }));
  const reset = () => {
    setForm(EMPTY_CLASS);
    setEditing(null);
  };

  const submit = async () => {
    const payload = classPayload(form, activeLevel);
    if (!payload) return;
    try {
      if (editing) await updateSchoolClass(editing, payload);
      else await createSchoolClass(payload);
    } finally {
      reset();
      await load();
    }
  };

  const starters = async () => {
    setAdding(true);
    try {
      await createSchoolClassesFromTemplates(activeLevel);
    } finally {
      setAdding(false);
      await load();
    }
  };

  // A class its students still name is not deleted: they are moved first.
  const remove = async (c: Doc) => {
    setRefusal(null);
    const id = text(c._id);
    const refuse = (why: string) => setRefusal({ name: text(c.name) || 'The class', text: why });
    const students = await getSchoolStudents().catch(() => null);
    const inClass = students?.success ? studentsInClass(students.data, id) : 0;
    if (inClass > 0) {
      refuse(moveStudentsFirst(inClass));
      return;
    }
    if (!(await confirm.ask('Delete this class?'))) return;
    try {
      const reply = await deleteSchoolClass(id);
      if (!reply?.success) refuse(reply?.error ?? 'The class could not be deleted');
    } catch (err) {
      refuse(anyErrorText(err));
    } finally {
      await load();
    }
  };

  const field = (label: string, key: keyof ClassForm, extra: object = {}) => (
    <TextField size="small" label={label} value={form[key]} onChange={set(key)} fullWidth
               slotProps={{ htmlInput: { 'data-testid': `class-${key}` } }} {...extra} />
  );
  const period = m.feePeriodLabel.toLowerCase();
  const columns = tertiary ? 6 : 5;

  return (
    <Stack spacing={2}>
      <LevelSwitcher variant="full" />
      <LoadError context="Could not load the classes:" error={error} testId="load-error" />
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} justifyContent="space-between" alignItems={{ md: 'center' }}>
        <Typography>
          {m.classPlural} for <b>{m.label}</b>
          {` — set ${period} fees per ${m.classLabel.toLowerCase()}.`}
        </Typography>
        <Button variant="outlined" startIcon={<AutoAwesomeIcon />} onClick={() => void starters()} disabled={adding}>
          {adding ? 'Adding…' : `Add ${m.label} starter ${m.classPlural.toLowerCase()}`}
        </Button>
      </Stack>
      <Stack direction="row" spacing={1} useFlexGap flexWrap="wrap">
        {m.gradeSuggestions.slice(0, 4).map((g) => (
          <Chip key={g} label={g} size="small" onClick={() => setForm((f) => ({ ...f, gradeLevel: g }))} />
        ))}
      </Stack>
      <Box sx={{ display: 'grid', gap: 1.5, gridTemplateColumns: { xs: '1fr', sm: '1fr 1fr', lg: 'repeat(4, 1fr)' } }}>
        {field(`${m.classLabel} name`, 'name', { required: true })}
        {field(m.gradeLabel, 'gradeLevel')}
        {tertiary && field('Faculty', 'faculty')}
        {tertiary && field('Programme', 'program')}
        {field(m.roomLabel, 'room')}
        {field(m.teacherLabel, 'teacherName')}
        {field(`Fees per ${period}`, 'feesPerTerm', {
          type: 'number',
          slotProps: {
            htmlInput: { min: 0, step: 0.01, 'data-testid': 'class-feesPerTerm' },
            input: { startAdornment: <InputAdornment position="start">$</InputAdornment> },
          },
        })}
        <Stack direction="row" spacing={1} alignItems="center">
          <Button variant="contained" onClick={() => void submit()} data-testid="class-submit">
            {editing ? 'Update' : 'Add'}
          </Button>
          {editing && <Button onClick={reset}>Cancel</Button>}
        </Stack>
      </Box>
      <ErrorNote error={refusal?.text} title={refusal ? `${refusal.name} is not deleted` : undefined} severity="warning" testId="class-delete-note" />
      {loading && classes.length === 0 && !error ? (
        <Spinner testId="tab-loading" text="Loading classes…" />
      ) : (
        <TableFrame>
          <Table size="small" sx={{ minWidth: 640 }}>
            <TableHead>
              <TableRow>
                <TableCell>{m.classLabel}</TableCell>
                <TableCell>{m.gradeLabel}</TableCell>
                {tertiary && <TableCell>Faculty</TableCell>}
                <TableCell>{`Fees / ${period}`}</TableCell>
                <TableCell>{m.roomLabel}</TableCell>
                <TableCell align="right">Actions</TableCell>
              </TableRow>
            </TableHead>
            <TableBody data-testid="class-rows">
              {classes.length === 0 ? (
                <TableRow>
                  <TableCell colSpan={columns} align="center" sx={{ py: 4, color: 'text.secondary' }}>
                    {`No ${m.classPlural.toLowerCase()} for ${m.shortLabel} yet. Use starter templates or add manually.`}
                  </TableCell>
                </TableRow>
              ) : (
                paging.shown.map((c, i) => (
                  <TableRow key={text(c._id) || i} data-testid="class-row" selected={editing === text(c._id)}>
                    <TableCell>
                      {text(c.name)}
                      {text(c.program) && (
                        <Typography variant="caption" color="text.secondary" display="block">
                          {text(c.program)}
                        </Typography>
                      )}
                    </TableCell>
                    <TableCell>{orDash(c.gradeLevel)}</TableCell>
                    {tertiary && <TableCell>{orDash(c.faculty)}</TableCell>}
                    <TableCell>{typeof c.feesPerTerm === 'number' ? formatMoney(c.feesPerTerm) : '—'}</TableCell>
                    <TableCell>{orDash(c.room)}</TableCell>
                    <RowActions onEdit={() => { setForm(classFormOf(c)); setEditing(text(c._id)); }} onDelete={() => void remove(c)} />
                  </TableRow>
                ))
              )}
            </TableBody>
          </Table>
        </TableFrame>
      )}
      {paging.pager}
      <Box sx={{ p: 2, borderRadius: 1, bgcolor: `${m.accent}14`, border: 1, borderColor: `${m.accent}55` }}>
        <Typography variant="body2">
          <b>{m.label}</b>
          {` uses ${period}-based fee tracking. Students enrolled in these ${m.classPlural.toLowerCase()} inherit this level automatically.`}
        </Typography>
      </Box>
      {confirm.dialog}
    </Stack>
  );
}
