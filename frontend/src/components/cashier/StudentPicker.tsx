// The school-fee student picker: asks the back end for the few active
// students whose full name or number holds what is typed, so opening the
// dialog never takes every student of the school.
import { useDeferredValue, useEffect, useRef, useState } from 'react';
import Autocomplete from '@mui/material/Autocomplete';
import Box from '@mui/material/Box';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import * as school from '@/platform/services/school';
import { type Rec } from '@/platform/bridge/replies';
import { studentName } from './cashierDraft';

const LEVELS: Record<string, string> = { primary: 'Primary', high_school: 'High school', tertiary: 'Tertiary' };
const SHOWN = 20;

export function StudentPicker({ value, onChange }: { value: Rec | null; onChange: (s: Rec | null) => void }) {
  const [input, setInput] = useState('');
  const [open, setOpen] = useState(false);
  const [found, setFound] = useState<{ rows: Rec[]; total: number } | null>(null);
  const query = useDeferredValue(input);
  const seq = useRef(0);
  // What is typed after a choice is the choice's label, not a new search.
  const typed = value && query === label(value) ? '' : query;

  useEffect(() => {
    if (!open) return;
    const mine = ++seq.current;
    school
      .searchSchoolStudents(typed.trim(), SHOWN)
      .then((reply) => {
        if (mine !== seq.current) return;
        setFound(reply?.success && reply.data ? { rows: reply.data.rows as Rec[], total: reply.data.total } : { rows: [], total: 0 });
      })
      .catch(() => mine === seq.current && setFound({ rows: [], total: 0 }));
  }, [open, typed]);

  const more = found ? found.total - found.rows.length : 0;
  return (
    <>
      <Autocomplete<Rec>
        open={open}
        onOpen={() => setOpen(true)}
        onClose={() => setOpen(false)}
        options={found?.rows ?? []}
        loading={open && found === null}
        loadingText="Loading…"
        value={value}
        onChange={(_, s) => onChange(s)}
        inputValue={input}
        onInputChange={(_, v) => setInput(v)}
        getOptionLabel={label}
        isOptionEqualToValue={(a, b) => a._id === b._id}
        filterOptions={(opts) => opts}
        noOptionsText="No active students — enrol them in School module"
        renderOption={(props, s) => (
          <li {...props} key={String(s._id)}>
            <Box>
              <Typography>{studentName(s)}</Typography>
              <Typography variant="caption" color="text.secondary">
                {[s.studentNumber, s.className, LEVELS[String(s.educationLevel)] ?? s.educationLevel].filter(Boolean).map(String).join(' · ')}
              </Typography>
            </Box>
          </li>
        )}
        renderInput={(params) => <TextField {...params} placeholder="Search name or student number…" />}
      />
      {open && more > 0 ? (
        <Typography variant="caption" color="text.secondary" data-testid="student-picker-more">
          {more} more — type more of the name or number
        </Typography>
      ) : null}
    </>
  );
}

function label(s: Rec): string {
  return `${studentName(s)} (${String(s.studentNumber ?? '')})`;
}
