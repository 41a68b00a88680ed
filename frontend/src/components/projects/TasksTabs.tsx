// The tasks page's Overview, Projects and Tasks tabs.
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableRow from '@mui/material/TableRow';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { Bars, ChartCard, Doughnut, usePaging, EmptyRow, HeadRow, TableFrame } from '@/kit';
import {
  columnLabel,
  idText,
  isOverdue,
  memberName,
  priorityColor,
  projectId,
  projectName,
  statusColor,
  statusSlices,
  tableDate,
  taskId,
  tasksPerProject,
  text,
  type BoardColumn,
  type Doc,
  type TaskMember,
} from './taskRules';

export function TasksOverview({ tasks, projects, columns }: { tasks: Doc[]; projects: Doc[]; columns: BoardColumn[] }) {
  const perProject = tasksPerProject(tasks, projects);
  return (
    <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr', md: 'repeat(2, minmax(0, 1fr))' } }}>
      <ChartCard title="Tasks by status">
        <Doughnut slices={statusSlices(tasks, columns)} height={260} empty="No tasks yet — create one to get started." />
      </ChartCard>
      <ChartCard title="Tasks per project">
        <Bars labels={perProject.map((p) => p[0])} values={perProject.map((p) => p[1])} label="Tasks" height={260} empty="No task distribution to show." />
      </ChartCard>
    </Box>
  );
}



function Search({ value, placeholder, onChange }: { value: string; placeholder: string; onChange: (s: string) => void }) {
  return <TextField size="small" placeholder={placeholder} value={value} onChange={(e) => onChange(e.target.value)} sx={{ flex: 1 }} />;
}

export interface ProjectsTabProps {
  rows: Doc[];
  tasks: Doc[];
  search: string;
  onSearch: (s: string) => void;
  onEdit: (p: Doc) => void;
  onDelete: (p: Doc) => void;
}

export function ProjectsTab({ rows, tasks, search, onSearch, onEdit, onDelete }: ProjectsTabProps) {
  const paging = usePaging(rows);
  return (
    <Card variant="outlined">
      <Stack direction="row" sx={{ p: 2 }}>
        <Search value={search} placeholder="Search projects…" onChange={onSearch} />
      </Stack>
      <TableFrame>
        <Table size="small" data-testid="projects-table">
          <HeadRow cells={['Project', 'Status', 'Tasks', 'Created', 'Actions']} />
          <TableBody>
            {paging.shown.map((p, i) => {
              const id = projectId(p);
              const status = text(p.status) || 'planning';
              return (
                <TableRow key={id || i} data-testid="project-row">
                  <TableCell>
                    <Typography sx={{ fontWeight: 600 }}>{text(p.name)}</Typography>
                    {text(p.description) && (
                      <Typography variant="caption" color="text.secondary">
                        {text(p.description)}
                      </Typography>
                    )}
                  </TableCell>
                  <TableCell>
                    <Chip size="small" color={statusColor(status)} label={status} />
                  </TableCell>
                  <TableCell>{tasks.filter((t) => idText(t.projectId) === id).length}</TableCell>
                  <TableCell sx={{ whiteSpace: 'nowrap' }}>{tableDate(p.createdAt)}</TableCell>
                  <TableCell sx={{ whiteSpace: 'nowrap' }}>
                    <Button size="small" onClick={() => onEdit(p)}>
                      Edit
                    </Button>
                    <Button size="small" color="error" onClick={() => onDelete(p)}>
                      Delete
                    </Button>
                  </TableCell>
                </TableRow>
              );
            })}
            {rows.length === 0 && <EmptyRow span={5}>No projects yet.</EmptyRow>}
          </TableBody>
        </Table>
      </TableFrame>
      {paging.pager}
    </Card>
  );
}

export interface TasksTabProps {
  rows: Doc[];
  projects: Doc[];
  members: TaskMember[];
  columns: BoardColumn[];
  search: string;
  status: string;
  onSearch: (s: string) => void;
  onStatus: (s: string) => void;
  onView: (t: Doc) => void;
  onEdit: (t: Doc) => void;
  onDelete: (t: Doc) => void;
}

export function TasksTab({ rows, projects, members, columns, search, status, onSearch, onStatus, onView, onEdit, onDelete }: TasksTabProps) {
  const paging = usePaging(rows);
  return (
    <Card variant="outlined">
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} sx={{ p: 2 }}>
        <Search value={search} placeholder="Search tasks or projects…" onChange={onSearch} />
        <TextField size="small" select label="Status" value={status} onChange={(e) => onStatus(e.target.value)} sx={{ minWidth: 160 }}>
          <MenuItem value="all">All</MenuItem>
          {columns.map((c) => (
            <MenuItem key={c.id} value={c.id}>
              {c.label}
            </MenuItem>
          ))}
        </TextField>
      </Stack>
      <TableFrame>
        <Table size="small" data-testid="tasks-table">
          <HeadRow cells={['Task', 'Project', 'Assignee', 'Priority', 'Status', 'Due', 'Actions']} />
          <TableBody>
            {paging.shown.map((t, i) => {
              const overdue = isOverdue(t);
              const priority = text(t.priority) || 'medium';
              return (
                <TableRow key={taskId(t) || i} data-testid="task-row">
                  <TableCell sx={{ fontWeight: 600 }}>{text(t.name)}</TableCell>
                  <TableCell>{projectName(projects, t.projectId)}</TableCell>
                  <TableCell>{memberName(members, t.assignedTo)}</TableCell>
                  <TableCell>
                    <Chip size="small" color={priorityColor(priority)} label={priority} />
                  </TableCell>
                  <TableCell>
                    <Chip size="small" color={statusColor(text(t.status))} label={columnLabel(columns, text(t.status))} data-testid="task-status" />
                  </TableCell>
                  <TableCell sx={{ whiteSpace: 'nowrap', color: overdue ? 'error.main' : undefined, fontWeight: overdue ? 600 : undefined }}>{tableDate(t.dueDate)}</TableCell>
                  <TableCell sx={{ whiteSpace: 'nowrap' }}>
                    <Button size="small" onClick={() => onView(t)}>
                      View
                    </Button>
                    <Button size="small" onClick={() => onEdit(t)}>
                      Edit
                    </Button>
                    <Button size="small" color="error" onClick={() => onDelete(t)}>
                      Delete
                    </Button>
                  </TableCell>
                </TableRow>
              );
            })}
            {rows.length === 0 && <EmptyRow span={7}>No tasks match your filters.</EmptyRow>}
          </TableBody>
        </Table>
      </TableFrame>
      {paging.pager}
    </Card>
  );
}
