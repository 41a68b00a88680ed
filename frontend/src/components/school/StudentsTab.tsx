// The active level's student directory with each student's term balance,
// one page at a time from the back end (filtered by level and search there).

import { useCallback, useEffect, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import AddIcon from '@mui/icons-material/Add';
import type { Doc } from '@/platform/bridge/command';
import { deleteSchoolStudent, getSchoolClasses, getSchoolStudentsPage } from '@/platform/services/school';
import { anyErrorText } from '@/platform/formats/messages';
import { orDash, text } from './feeRows';
import { LevelSwitcher } from './LevelSwitcher';
import { levelMeta, toNumber } from './levelMeta';
import { formatMoney } from '@/platform/formats';
import { useSchoolLevel } from './SchoolLevelContext';
import { studentSearchText } from './schoolForms';
import { StudentDialog } from './StudentDialog';
import { RowActions } from './RowActions';
import { EmptyRow, LoadError, Spinner, useConfirm, useServerPaging, TableFrame, Meter } from '@/kit';

const STATUS_COLOUR: Record<string, 'success' | 'default' | 'warning'> = {
  active: 'success', graduated: 'default', withdrawn: 'warning',
};

function Balance({ balance }: { balance: unknown }) {
  const b = (balance && typeof balance === 'object' ? balance : {}) as Doc;
  if (b.hasClassFees !== true) {
    return <Typography variant="caption" color="text.secondary">Set class fees</Typography>;
  }
  const remaining = toNumber(b.remainingBalance);
  const credit = toNumber(b.creditBalance);
  const percent = toNumber(b.percentPaid);
  return (
    <Box sx={{ minWidth: 140 }}>
      <Typography variant="body2" fontWeight={600} color={remaining > 0 ? 'error.main' : 'success.dark'} data-testid="student-balance">
        {credit > 0 ? `${formatMoney(credit)} credit` : `${formatMoney(remaining)} left`}
      </Typography>
      <Meter label="Term fees paid" value={percent} color={remaining <= 0 ? 'success' : 'primary'}
                      sx={{ height: 6, borderRadius: 3, my: 0.5 }} />
      <Typography variant="caption" color="text.secondary">
        {`${text(b.termShortLabel)} · ${percent}% paid`}
      </Typography>
    </Box>
  );
}

export function StudentsTab() {
  const { activeLevel } = useSchoolLevel();
  const m = levelMeta(activeLevel);
  const confirm = useConfirm();
  const [classes, setClasses] = useState<Doc[]>([]);
  const [classesError, setClassesError] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [dialog, setDialog] = useState<{ open: boolean; student: Doc | null }>({ open: false, student: null });

  const query = studentSearchText(search);
  const loadPage = useCallback((page: number, size: number) => getSchoolStudentsPage(activeLevel, query, page, size),
    [activeLevel, query]);
  const paging = useServerPaging(loadPage, { sizes: [25, 50, 100], resetKey: `${activeLevel}|${search}` });
  const loadClasses = useCallback(async () => {
    try {
      const c = await getSchoolClasses(null, activeLevel);
      if (c?.success && Array.isArray(c.data)) setClasses(c.data);
      setClassesError(c?.success ? null : (c?.error ?? 'The reply was not understood'));
    } catch (err) {
      setClassesError(anyErrorText(err));
    }
  }, [activeLevel]);
  useEffect(() => {
    void loadClasses();
  }, [loadClasses]);
  const reloadPage = paging.reload;
  const load = useCallback(() => Promise.all([reloadPage(), loadClasses()]), [reloadPage, loadClasses]);
  const error = paging.error ?? classesError;
  const rows = (paging.data?.rows ?? []) as Doc[];

  const remove = async (s: Doc) => {
    if (!(await confirm.ask('Remove this student?'))) return;
    try {
      await deleteSchoolStudent(text(s._id));
    } finally {
      await load();
    }
  };

  return (
    <Stack spacing={2}>
      <LevelSwitcher variant="full" />
      <LoadError context="Could not load the students:" error={error} testId="load-error" />
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} alignItems={{ md: 'center' }} justifyContent="space-between">
        <Typography>
          {m.studentLabel} directory for <b>{m.label}</b>
        </Typography>
        <Stack direction={{ xs: 'column', sm: 'row' }} spacing={1.5}>
          <TextField size="small" placeholder="Search by name, number, class…" value={search} sx={{ minWidth: { sm: 280 } }}
                     onChange={(e) => setSearch(e.target.value)} slotProps={{ htmlInput: { 'data-testid': 'student-search' } }} />
          <Button variant="contained" startIcon={<AddIcon />} onClick={() => setDialog({ open: true, student: null })}>
            {`Enrol ${m.studentLabel.toLowerCase()}`}
          </Button>
        </Stack>
      </Stack>
      {paging.loading ? (
        <Spinner testId="tab-loading" text="Loading students…" />
      ) : !paging.data ? null : (
        <TableFrame>
          <Table size="small" sx={{ minWidth: 720 }}>
            <TableHead>
              <TableRow>
                <TableCell>Student #</TableCell>
                <TableCell>Name</TableCell>
                <TableCell>{m.classLabel}</TableCell>
                <TableCell>{`${m.feePeriodLabel} balance`}</TableCell>
                <TableCell>Guardian</TableCell>
                <TableCell>Status</TableCell>
                <TableCell align="right">Actions</TableCell>
              </TableRow>
            </TableHead>
            <TableBody data-testid="student-rows">
              {paging.data.total === 0 ? (
                <EmptyRow span={7} search={search} matching="students">
                  No students yet. Add your first enrolment.
                </EmptyRow>
              ) : (
                rows.map((s, i) => {
                  const status = text(s.status);
                  return (
                    <TableRow key={text(s._id) || i} data-testid="student-row">
                      <TableCell>
                        <Chip size="small" variant="outlined" label={text(s.studentNumber)} sx={{ fontFamily: 'monospace' }} />
                      </TableCell>
                      <TableCell>{`${text(s.firstName)} ${text(s.lastName)}`}</TableCell>
                      <TableCell>{orDash(s.className)}</TableCell>
                      <TableCell><Balance balance={s.feeBalance} /></TableCell>
                      <TableCell>
                        {orDash(s.guardianName)}
                        {text(s.guardianPhone) && (
                          <Typography variant="caption" color="text.secondary" display="block">
                            {text(s.guardianPhone)}
                          </Typography>
                        )}
                      </TableCell>
                      <TableCell>
                        {status && (
                          <Chip size="small" color={STATUS_COLOUR[status] ?? 'default'}
                                label={status.charAt(0).toUpperCase() + status.slice(1)} />
                        )}
                      </TableCell>
                      <RowActions onEdit={() => setDialog({ open: true, student: s })} onDelete={() => void remove(s)} />
                    </TableRow>
                  );
                })
              )}
            </TableBody>
          </Table>
        </TableFrame>
      )}
      {paging.pager}
      <StudentDialog
        open={dialog.open}
        student={dialog.student}
        level={activeLevel}
        classes={classes}
        onClose={() => setDialog({ open: false, student: null })}
        onSaved={() => {
          setDialog({ open: false, student: null });
          void load();
        }}
      />
      {confirm.dialog}
    </Stack>
  );
}
