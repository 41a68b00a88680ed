// The school-fee student picker: the few active students whose full name or
// number holds what is typed, asked of the back end.
import Box from '@mui/material/Box';
import Typography from '@mui/material/Typography';
import { SearchPicker } from '@/kit';
import * as school from '@/platform/services/school';
import { type Rec } from '@/platform/bridge/replies';
import { studentName } from './cashierDraft';

const LEVELS: Record<string, string> = { primary: 'Primary', high_school: 'High school', tertiary: 'Tertiary' };

async function search(text: string) {
  const reply = await school.searchSchoolStudents(text, 20);
  return reply?.success && reply.data ? { rows: reply.data.rows as Rec[], total: reply.data.total } : null;
}

export function StudentPicker({ value, onChange }: { value: Rec | null; onChange: (s: Rec | null) => void }) {
  return (
    <SearchPicker<Rec>
      value={value}
      onChange={onChange}
      search={search}
      label={(s) => `${studentName(s)} (${String(s.studentNumber ?? '')})`}
      same={(a, b) => a._id === b._id}
      optionKey={(s) => String(s._id)}
      renderOption={(s) => (
        <Box>
          <Typography>{studentName(s)}</Typography>
          <Typography variant="caption" color="text.secondary">
            {[s.studentNumber, s.className, LEVELS[String(s.educationLevel)] ?? s.educationLevel].filter(Boolean).map(String).join(' · ')}
          </Typography>
        </Box>
      )}
      placeholder="Search name or student number…"
      noOptionsText="No active students — enrol them in School module"
      testId="student-picker"
    />
  );
}
