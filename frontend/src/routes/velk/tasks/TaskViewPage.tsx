// /tasks/view?id=: one task's details, its progress through the board's
// task columns, editing and deletion.
import { useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import ArrowBack from '@mui/icons-material/ArrowBack';
import CheckCircle from '@mui/icons-material/CheckCircle';
import { useNavigate, useSearchParams } from 'react-router';
import { deleteTask, getOrgMembersForTasks, getProjectsForCurrentOrg, getTask, getWorkBoardConfig, updateTask } from '@/platform/services/projects';
import { TaskDialog, taskData, taskFormOf, type TaskForm } from '@/components/projects/ItemDialogs';
import { asBoard, DEFAULT_BOARD, idText, isDoneColumn, isOverdue, priorityColor, projectId, statusColor, text, viewDate, type Doc, type TaskMember } from '@/components/projects/taskRules';
import { NoticeSnackbar, useNotice, Spinner, LoadError, listOf, useLoads } from '@/kit';

function Detail({ label, children, error }: { label: string; children: string; error?: boolean }) {
  return (
    <Box>
      <Typography variant="caption" color="text.secondary">
        {label}
      </Typography>
      <Typography sx={{ color: error ? 'error.main' : undefined, fontWeight: error ? 600 : undefined }}>{children}</Typography>
    </Box>
  );
}

export default function TaskViewPage() {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const id = params.get('id') ?? '';
  const loads = useLoads(id ? [() => getTask(id), getOrgMembersForTasks, () => getProjectsForCurrentOrg(), getWorkBoardConfig] : null, 'Failed to load task', id);
  const task = loads.data[0] && typeof loads.data[0] === 'object' ? (loads.data[0] as Doc) : null;
  const members = listOf<TaskMember>(loads.data[1]);
  const projects = listOf(loads.data[2]).map((p) => ({ ...p, projectId: projectId(p), name: text(p.name) || 'Untitled' }));
  const columns = asBoard(loads.data[3], DEFAULT_BOARD).taskColumns;
  const { message, notify, clear } = useNotice();
  const [editOpen, setEditOpen] = useState(false);
  const [form, setForm] = useState<TaskForm | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);

  if (loads.loading) return <Spinner />;
  if (!task) {
    return (
      <Stack spacing={2} sx={{ alignItems: 'center', py: 8 }} data-testid="task-not-found">
        <LoadError error={loads.error} onRetry={() => void loads.reload()} />
        <Typography variant="h5">Task not found</Typography>
        <Button variant="contained" onClick={() => navigate('/tasks')}>
          Back to tasks
        </Button>
      </Stack>
    );
  }

  const tid = idText(task.taskId) || idText(task._id);
  const status = text(task.status) || 'todo';
  const overdue = isOverdue(task);
  const current = columns.findIndex((c) => c.id === status);
  const finished = isDoneColumn(columns[current]);
  const project = projects.find((p) => p.projectId === idText(task.projectId));
  const member = members.find((m) => m.id === idText(task.assignedTo));

  const setStatus = async (next: string) => {
    const reply = await updateTask(tid, { status: next }).catch(() => null);
    if (!reply?.success) return notify('error', 'Update failed');
    notify('success', 'Status updated');
    await loads.reload();
  };
  const save = async () => {
    if (!form || form.name.trim() === '') return;
    const reply = await updateTask(tid, taskData(form)).catch(() => null);
    if (!reply?.success) return notify('error', 'Save failed');
    notify('success', 'Task saved');
    setEditOpen(false);
    await loads.reload();
  };
  const remove = async () => {
    setConfirmDelete(false);
    const result = await deleteTask(tid).catch(() => ({ success: false }));
    if (result.success) navigate('/tasks', { replace: true });
    else notify('error', 'Delete failed');
  };

  return (
    <Stack spacing={3} data-testid="task-view">
      <Box>
        <Button startIcon={<ArrowBack />} onClick={() => navigate('/tasks')}>
          Tasks
        </Button>
      </Box>
      <LoadError error={loads.error} onRetry={() => void loads.reload()} />
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} sx={{ justifyContent: 'space-between' }}>
        <Box sx={{ minWidth: 0 }}>
          <Stack direction="row" spacing={1} sx={{ mb: 1, flexWrap: 'wrap' }} useFlexGap>
            <Chip size="small" color={statusColor(status)} label={status.replace(/_/g, ' ')} data-testid="task-view-status" />
            <Chip size="small" color={priorityColor(text(task.priority) || 'medium')} label={text(task.priority) || 'medium'} />
            {overdue && <Chip size="small" color="error" label="Overdue" />}
          </Stack>
          <Typography variant="h4" component="h1" sx={{ fontWeight: 700, overflowWrap: 'anywhere' }}>
            {text(task.name)}
          </Typography>
          <Typography color="text.secondary" sx={{ overflowWrap: 'anywhere' }}>
            {text(task.description) || 'No description'}
          </Typography>
        </Box>
        <Stack direction="row" spacing={1} sx={{ alignItems: 'flex-start' }}>
          <Button
            variant="outlined"
            onClick={() => {
              setForm(taskFormOf(task, true));
              setEditOpen(true);
            }}
          >
            Edit
          </Button>
          <Button variant="outlined" color="error" onClick={() => setConfirmDelete(true)}>
            Delete
          </Button>
        </Stack>
      </Stack>
      <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr', md: '1fr 1fr' } }}>
        <Card variant="outlined" sx={{ p: 2 }}>
          <Typography variant="subtitle1" sx={{ fontWeight: 600, mb: 1 }}>
            Details
          </Typography>
          <Stack spacing={1.5}>
            <Detail label="Project">{project?.name ?? 'No project'}</Detail>
            <Detail label="Assignee">{member?.name || idText(task.assignedTo) || 'Unassigned'}</Detail>
            <Detail label="Due date" error={overdue}>
              {viewDate(task.dueDate)}
            </Detail>
            <Detail label="Created">{viewDate(task.createdAt)}</Detail>
          </Stack>
        </Card>
        <Card variant="outlined" sx={{ p: 2 }}>
          <Typography variant="subtitle1" sx={{ fontWeight: 600, mb: 1 }}>
            Progress
          </Typography>
          <Stack spacing={0.5}>
            {columns.map((c, i) => (
              <Stack
                key={c.id}
                direction="row"
                spacing={1}
                sx={{ alignItems: 'center', p: 1, borderRadius: 1, bgcolor: i === current ? 'action.selected' : undefined }}
                data-testid="progress-row"
              >
                <CheckCircle fontSize="small" sx={{ color: current >= 0 && i <= current ? 'success.main' : 'grey.400' }} />
                <Typography sx={{ flex: 1, fontWeight: i === current ? 700 : 400 }}>{c.label}</Typography>
                {i !== current && !finished && (
                  <Button size="small" onClick={() => void setStatus(c.id)}>
                    Set
                  </Button>
                )}
              </Stack>
            ))}
          </Stack>
        </Card>
      </Box>
      {form && (
        <TaskDialog
          open={editOpen}
          editing
          title="Edit task"
          descriptionRows={3}
          form={form}
          columns={columns}
          projects={projects}
          members={members}
          onChange={setForm}
          onCancel={() => setEditOpen(false)}
          onSave={() => void save()}
        />
      )}
      <Dialog open={confirmDelete} onClose={() => setConfirmDelete(false)}>
        <DialogTitle>Delete task?</DialogTitle>
        <DialogContent>
          <Typography>This will permanently remove “{text(task.name)}”.</Typography>
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setConfirmDelete(false)}>Cancel</Button>
          <Button color="error" variant="contained" onClick={() => void remove()}>
            Delete
          </Button>
        </DialogActions>
      </Dialog>
      <NoticeSnackbar message={message} onClose={clear} />
    </Stack>
  );
}
