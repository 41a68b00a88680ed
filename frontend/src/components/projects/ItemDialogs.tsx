// The project and task dialogs of the work pages.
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
import { idText, projectId, text, type BoardColumn, type Doc, type TaskMember } from './taskRules';

export interface ProjectForm {
  name: string;
  description: string;
  status: string;
}
export const emptyProjectForm = (status = 'planning'): ProjectForm => ({ name: '', description: '', status });
export const projectFormOf = (p: Doc): ProjectForm => ({ name: text(p.name), description: text(p.description), status: text(p.status) || 'planning' });

export interface TaskForm {
  name: string;
  description: string;
  projectId: string;
  assignedTo: string;
  status: string;
  priority: string;
  due: Dayjs | null;
}
export const emptyTaskForm = (status = 'todo'): TaskForm => ({
  name: '',
  description: '',
  projectId: '',
  assignedTo: '',
  status,
  priority: 'medium',
  due: dayjs().add(7, 'day'),
});
/** A task's values in the form; `noDue` fills a missing due date as none rather than a week ahead. */
export function taskFormOf(t: Doc, noDue = false): TaskForm {
  const due = typeof t.dueDate === 'string' && t.dueDate !== '' ? dayjs(t.dueDate) : null;
  return {
    name: text(t.name),
    description: text(t.description),
    projectId: idText(t.projectId),
    assignedTo: idText(t.assignedTo),
    status: text(t.status) || 'todo',
    priority: text(t.priority) || 'medium',
    due: due ?? (noDue ? null : dayjs().add(7, 'day')),
  };
}

/** The task's stored values from the form: an empty project, assignee or due date as null. */
export function taskData(form: TaskForm) {
  const name = form.name.trim();
  return {
    name,
    description: form.description.trim() || name,
    projectId: form.projectId || null,
    assignedTo: form.assignedTo || null,
    status: form.status || 'todo',
    priority: form.priority || 'medium',
    dueDate: form.due && form.due.isValid() ? form.due.toDate().toISOString() : null,
  };
}

interface Shell {
  open: boolean;
  editing: boolean;
  saving?: boolean;
  onCancel: () => void;
  onSave: () => void;
}

export function ProjectDialog({ open, editing, saving, onCancel, onSave, form, columns, onChange }: Shell & { form: ProjectForm; columns: BoardColumn[]; onChange: (f: ProjectForm) => void }) {
  return (
    <Dialog open={open} onClose={onCancel} fullWidth maxWidth="sm">
      <DialogTitle>{editing ? 'Edit project' : 'New project'}</DialogTitle>
      <DialogContent>
        <Stack spacing={2} sx={{ pt: 1 }}>
          <TextField label="Name" required value={form.name} onChange={(e) => onChange({ ...form, name: e.target.value })} slotProps={{ htmlInput: { 'data-testid': 'project-name' } }} />
          <TextField label="Description" multiline rows={2} value={form.description} onChange={(e) => onChange({ ...form, description: e.target.value })} />
          <TextField select label="Status" value={form.status || 'planning'} onChange={(e) => onChange({ ...form, status: e.target.value })}>
            {columns.map((c) => (
              <MenuItem key={c.id} value={c.id}>
                {c.label}
              </MenuItem>
            ))}
          </TextField>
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

export interface TaskDialogProps extends Shell {
  form: TaskForm;
  columns: BoardColumn[];
  projects: Doc[];
  members: TaskMember[];
  onChange: (f: TaskForm) => void;
  title?: string;
  descriptionRows?: number;
}

export function TaskDialog({ open, editing, saving, onCancel, onSave, form, columns, projects, members, onChange, title, descriptionRows = 2 }: TaskDialogProps) {
  const set = (key: keyof TaskForm) => (e: { target: { value: string } }) => onChange({ ...form, [key]: e.target.value });
  return (
    <Dialog open={open} onClose={onCancel} fullWidth maxWidth="sm">
      <DialogTitle>{title ?? (editing ? 'Edit task' : 'New task')}</DialogTitle>
      <DialogContent>
        <LocalizationProvider dateAdapter={AdapterDayjs}>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <TextField label="Name" required value={form.name} onChange={set('name')} slotProps={{ htmlInput: { 'data-testid': 'task-name' } }} />
            <TextField label="Description" multiline rows={descriptionRows} value={form.description} onChange={set('description')} />
            <TextField select label="Project" value={form.projectId} onChange={set('projectId')} slotProps={{ select: { displayEmpty: true }, inputLabel: { shrink: true } }}>
              <MenuItem value="">No project</MenuItem>
              {projects.map((p) => (
                <MenuItem key={projectId(p)} value={projectId(p)}>
                  {text(p.name)}
                </MenuItem>
              ))}
            </TextField>
            <TextField select label="Assignee" value={form.assignedTo} onChange={set('assignedTo')} slotProps={{ select: { displayEmpty: true }, inputLabel: { shrink: true } }}>
              <MenuItem value="">Unassigned</MenuItem>
              {members.map((m) => (
                <MenuItem key={m.id} value={m.id}>
                  {m.name}
                </MenuItem>
              ))}
            </TextField>
            <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
              <TextField select label="Status" value={form.status || 'todo'} onChange={set('status')} sx={{ flex: 1 }}>
                {columns.map((c) => (
                  <MenuItem key={c.id} value={c.id}>
                    {c.label}
                  </MenuItem>
                ))}
              </TextField>
              <TextField select label="Priority" value={form.priority} onChange={set('priority')} sx={{ flex: 1 }}>
                <MenuItem value="low">Low</MenuItem>
                <MenuItem value="medium">Medium</MenuItem>
                <MenuItem value="high">High</MenuItem>
              </TextField>
            </Stack>
            <DatePicker label="Due date" value={form.due} onChange={(v) => onChange({ ...form, due: v })} slotProps={{ field: { clearable: true } }} />
          </Stack>
        </LocalizationProvider>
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
