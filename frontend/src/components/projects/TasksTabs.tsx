// The tasks page's Overview, Projects and Tasks tabs: the figures, charts
// and one page of each table come from the back end, over every record.
import { useCallback, useEffect, useState, type ReactNode } from 'react';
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
import { Bars, ChartCard, Doughnut, EmptyRow, HeadRow, LoadError, Spinner, TableFrame, useServerPaging } from '@/kit';
import { getProjectsPage } from '@/platform/services/projects';
import {
  columnLabel,
  isOverdue,
  memberName,
  priorityColor,
  projectId,
  projectName,
  statusColor,
  tableDate,
  taskId,
  text,
  type BoardColumn,
  type Doc,
  type TaskMember,
} from './taskRules';

/** The charts over every task: per status (one slice a column, in column order) and per project. */
export function TasksOverview({ byStatus, perProject, columns }: { byStatus: Record<string, number>; perProject: Array<[string, number]>; columns: BoardColumn[] }) {
  const slices = columns.map((c) => ({ label: c.label, color: c.color, value: byStatus[c.id] ?? 0 })).filter((s) => s.value > 0);
  return (
    <Box sx={{ display: 'grid', gap: 2, gridTemplateColumns: { xs: '1fr', md: 'repeat(2, minmax(0, 1fr))' } }}>
      <ChartCard title="Tasks by status">
        <Doughnut slices={slices} height={260} empty="No tasks yet — create one to get started." />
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
  search: string;
  /** A change reads the page again (after a save or a delete). */
  reloads: number;
  onSearch: (s: string) => void;
  onEdit: (p: Doc) => void;
  onDelete: (p: Doc) => void;
}

/** One page of the projects the search keeps, each with its number of tasks. */
export function ProjectsTab({ search, reloads, onSearch, onEdit, onDelete }: ProjectsTabProps) {
  const load = useCallback((page: number, size: number) => getProjectsPage(search, page, size), [search]);
  const paging = useServerPaging(load, { resetKey: search, testId: 'projects-pager' });
  const { reload } = paging;
  useReloads(reloads, reload);
  const rows = (paging.data?.rows ?? []) as Doc[];
  return (
    <Card variant="outlined">
      <Stack direction="row" sx={{ p: 2 }}>
        <Search value={search} placeholder="Search projects…" onChange={onSearch} />
      </Stack>
      <LoadError context="Could not load the projects:" error={paging.error} onRetry={() => void reload()} />
      {paging.loading ? <Spinner testId="tab-loading" text="Loading projects…" /> : (
      <TableFrame>
        <Table size="small" data-testid="projects-table">
          <HeadRow cells={['Project', 'Status', 'Tasks', 'Created', 'Actions']} />
          <TableBody>
            {rows.map((p, i) => {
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
                  <TableCell>{typeof p.taskCount === 'number' ? p.taskCount : 0}</TableCell>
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
            {rows.length === 0 && <EmptyRow span={5} search={search} matching="projects">No projects yet.</EmptyRow>}
          </TableBody>
        </Table>
      </TableFrame>
      )}
      {paging.pager}
    </Card>
  );
}

/** Reads again each time `reloads` moves on (not on the first drawing). */
function useReloads(reloads: number, reload: () => Promise<void>) {
  const [seen, setSeen] = useState(reloads);
  useEffect(() => {
    if (reloads === seen) return;
    setSeen(reloads);
    void reload();
  }, [reloads, seen, reload]);
}

export interface TasksTabProps {
  /** One page of the tasks the search and status keep, each with its `projectName`. */
  rows: Doc[];
  pager: ReactNode;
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

export function TasksTab({ rows, pager, projects, members, columns, search, status, onSearch, onStatus, onView, onEdit, onDelete }: TasksTabProps) {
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
            {rows.map((t, i) => {
              const overdue = isOverdue(t);
              const priority = text(t.priority) || 'medium';
              return (
                <TableRow key={taskId(t) || i} data-testid="task-row">
                  <TableCell sx={{ fontWeight: 600 }}>{text(t.name)}</TableCell>
                  <TableCell>{typeof t.projectName === 'string' ? t.projectName : projectName(projects, t.projectId)}</TableCell>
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
      {pager}
    </Card>
  );
}
