// /tasks: projects and tasks with their summary, the work board, the two
// tables, the dialogs and a CSV export. The figures, the charts and the two
// tables come from the back end over every record; the board and the
// dialogs' choices work on the newest tasks and projects.
import { startTransition, useCallback, useState } from 'react';
import Button from '@mui/material/Button';
import Stack from '@mui/material/Stack';
import AssignmentOutlined from '@mui/icons-material/AssignmentOutlined';
import AutorenewOutlined from '@mui/icons-material/AutorenewOutlined';
import CheckCircleOutline from '@mui/icons-material/CheckCircleOutline';
import FolderOutlined from '@mui/icons-material/FolderOutlined';
import WarningAmberOutlined from '@mui/icons-material/WarningAmberOutlined';
import { useNavigate } from 'react-router';
import Alert from '@mui/material/Alert';
import { createProject, createTask, deleteProject, deleteTask, getOrgMembersForTasks, getProjectsForCurrentOrg, getTasksForCurrentOrg, getTasksPage, getWorkBoardConfig, updateProject, updateTask } from '@/platform/services/projects';
import { downloadCsv, todayUtc, toCsv } from '@/platform/files';
import { useOrg } from '@/platform/session';
import { emptyProjectForm, emptyTaskForm, ProjectDialog, projectFormOf, TaskDialog, taskData, taskFormOf, type ProjectForm, type TaskForm } from '@/components/projects/ItemDialogs';
import { ProjectsTab, TasksOverview, TasksTab } from '@/components/projects/TasksTabs';
import { WorkBoardPanel } from '@/components/projects/WorkBoardPanel';
import { asBoard, DEFAULT_BOARD, projectId, taskCsvRows, taskId, TASKS_CSV_HEADING, type Doc, type TaskMember } from '@/components/projects/taskRules';
import { FigureCard, FigureGrid, NoticeSnackbar, useNotice, PageHead, PageTabs, Spinner, LoadError, listOf, useLoads, useServerPaging, everyRow } from '@/kit';

type Mode = { kind: 'closed' } | { kind: 'create' } | { kind: 'edit'; id: string };

/** Every task the search and status keep, a page at a time, for the export. */
const everyTask = (search: string, status: string): Promise<Doc[]> =>
  everyRow((page, size) => getTasksPage(search, status, page, size), 'Failed to load projects and tasks');

export default function TasksPage() {
  const navigate = useNavigate();
  const companyId = useOrg().orgId ?? null;
  const loads = useLoads(
    companyId ? [() => getProjectsForCurrentOrg(), () => getTasksForCurrentOrg(), getOrgMembersForTasks, getWorkBoardConfig] : null,
    'Failed to load projects and tasks',
    companyId ?? '',
  );
  const projects = listOf(loads.data[0]);
  const tasks = listOf(loads.data[1]);
  const members = listOf<TaskMember>(loads.data[2]);
  const board = asBoard(loads.data[3], DEFAULT_BOARD);
  const { message, notify, clear } = useNotice();
  const [tab, setTabNow] = useState(0);
  // A tab's first drawing (the board, a chart) is rendered in slices that
  // leave the window free to paint and answer in between.
  const setTab = (next: number) => startTransition(() => setTabNow(next));
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState('all');
  const [projectMode, setProjectMode] = useState<Mode>({ kind: 'closed' });
  const [projectForm, setProjectForm] = useState<ProjectForm>(emptyProjectForm);
  const [taskMode, setTaskMode] = useState<Mode>({ kind: 'closed' });
  const [taskForm, setTaskForm] = useState<TaskForm>(emptyTaskForm);
  const [saving, setSaving] = useState(false);
  const [projectReloads, setProjectReloads] = useState(0);
  const loadTasks = useCallback(
    (page: number, size: number) => (companyId ? getTasksPage(search, status, page, size) : Promise.resolve({ success: false, error: '' })),
    [companyId, search, status],
  );
  const paging = useServerPaging(loadTasks, { resetKey: `${companyId}|${search}|${status}`, testId: 'tasks-pager' });
  const figures = paging.data?.figures ?? { projects: 0, activeProjects: 0, tasks: 0, inProgress: 0, completed: 0, overdue: 0 };
  const reloadTables = paging.reload;
  const reloadAll = useCallback(async () => {
    setProjectReloads((n) => n + 1);
    await Promise.all([loads.reload(), reloadTables()]);
  }, [loads, reloadTables]);

  const run = async (call: () => Promise<{ success: boolean; error?: string }>, done: string, after: () => void) => {
    setSaving(true);
    try {
      const reply = await call();
      if (!reply.success) {
        notify('error', reply.error ?? 'Save failed');
        return;
      }
      notify('success', done);
      after();
      await reloadAll();
    } catch {
      notify('error', 'Save failed');
    } finally {
      setSaving(false);
    }
  };

  const saveProject = () => {
    const name = projectForm.name.trim();
    if (!companyId || name === '') return notify('error', 'Project name is required');
    const description = projectForm.description.trim();
    const st = projectForm.status || 'planning';
    const editing = projectMode.kind === 'edit' ? projectMode.id : null;
    void run(
      () =>
        editing
          ? updateProject(editing, { name, description: description || null, status: st })
          : createProject({ orgId: companyId, name, ...(description ? { description } : {}), status: st, members: [] }),
      editing ? 'Project updated' : 'Project created',
      () => {
        setProjectMode({ kind: 'closed' });
        setProjectForm(emptyProjectForm());
      },
    );
  };

  const saveTask = () => {
    if (!companyId || taskForm.name.trim() === '') return notify('error', 'Task name is required');
    const data = taskData(taskForm);
    const editing = taskMode.kind === 'edit' ? taskMode.id : null;
    const created = Object.fromEntries(Object.entries(data).filter(([, v]) => v !== null));
    void run(
      () => (editing ? updateTask(editing, { orgId: companyId, ...data }) : createTask({ orgId: companyId, ...created })),
      editing ? 'Task updated' : 'Task created',
      () => {
        setTaskMode({ kind: 'closed' });
        setTaskForm(emptyTaskForm());
      },
    );
  };

  const remove = async (kind: 'project' | 'task', id: string) => {
    const result = await (kind === 'project' ? deleteProject(id) : deleteTask(id)).catch(() => ({ success: false }));
    if (!result.success) return notify('error', 'Delete failed');
    notify('success', kind === 'project' ? 'Project deleted' : 'Task deleted');
    await reloadAll();
  };

  const newProject = (st = 'planning') => {
    setProjectForm(emptyProjectForm(st));
    setProjectMode({ kind: 'create' });
  };
  const newTask = (st = 'todo') => {
    setTaskForm(emptyTaskForm(st));
    setTaskMode({ kind: 'create' });
  };
  const editProject = (p: Doc) => {
    setProjectForm(projectFormOf(p));
    setProjectMode({ kind: 'edit', id: projectId(p) });
  };
  const editTask = (t: Doc) => {
    setTaskForm(taskFormOf(t));
    setTaskMode({ kind: 'edit', id: taskId(t) });
  };
  const viewTask = (id: string) => navigate(`/tasks/view?id=${encodeURIComponent(id)}`);

  const [exporting, setExporting] = useState(false);
  const exportCsv = async () => {
    setExporting(true);
    try {
      downloadCsv(toCsv(TASKS_CSV_HEADING, taskCsvRows(await everyTask(search, status), projects, members)), `tasks-${todayUtc()}.csv`);
    } catch (err) {
      notify('error', err instanceof Error ? err.message : 'Failed to load projects and tasks');
    } finally {
      setExporting(false);
    }
  };

  if (loads.loading || (companyId && paging.loading)) return <Spinner />;
  return (
    <Stack spacing={3} data-testid="tasks-page">
      <PageHead
        overline="Work management"
        title="Projects & Tasks"
        line="Plan projects, assign work, and track delivery across your organisation."
        actions={
          <>
            <Button variant="outlined" disabled={exporting} onClick={() => void exportCsv()}>
              {exporting ? 'Exporting…' : 'Export CSV'}
            </Button>
            <Button variant="outlined" onClick={() => void reloadAll()}>
              Refresh
            </Button>
            <Button variant="outlined" onClick={() => newProject()}>
              New project
            </Button>
            <Button variant="contained" onClick={() => newTask()}>
              New task
            </Button>
          </>
        }
      />
      <LoadError error={loads.error ?? (companyId ? paging.error : null)} onRetry={() => void reloadAll()} />
      <FigureGrid columns={{ xs: 2, md: 3, lg: 5 }}>
        <FigureCard label="Projects" value={figures.projects} sub={`${figures.activeProjects} active`} icon={<FolderOutlined />} />
        <FigureCard label="Tasks" value={figures.tasks} icon={<AssignmentOutlined />} color="#2196f3" />
        <FigureCard label="In progress" value={figures.inProgress} icon={<AutorenewOutlined />} color="#ff9800" />
        <FigureCard label="Completed" value={figures.completed} icon={<CheckCircleOutline />} color="#0AA775" />
        <FigureCard label="Overdue" value={figures.overdue} icon={<WarningAmberOutlined />} color="#f44336" />
      </FigureGrid>
      <PageTabs value={tab} onChange={setTab} labels={['Overview', 'Board', `Projects (${figures.projects})`, `Tasks (${figures.tasks})`]} />
      {tab === 0 && <TasksOverview byStatus={paging.data?.byStatus ?? {}} perProject={paging.data?.byProject ?? []} columns={board.taskColumns} />}
      {tab === 1 && tasks.length < figures.tasks && (
        <Alert severity="info" data-testid="board-newest">
          {`The board shows the newest ${tasks.length} of ${figures.tasks} tasks; the Tasks tab lists and finds every one.`}
        </Alert>
      )}
      {tab === 1 && (
        <WorkBoardPanel
          projects={projects}
          tasks={tasks}
          members={members}
          board={board}
          notify={notify}
          reload={reloadAll}
          onNewTask={newTask}
          onNewProject={newProject}
          onOpenTask={viewTask}
          onEditProject={editProject}
        />
      )}
      {tab === 2 && <ProjectsTab search={search} reloads={projectReloads} onSearch={setSearch} onEdit={editProject} onDelete={(p) => void remove('project', projectId(p))} />}
      {tab === 3 && (
        <TasksTab
          rows={(paging.data?.rows ?? []) as Doc[]}
          pager={paging.pager}
          projects={projects}
          members={members}
          columns={board.taskColumns}
          search={search}
          status={status}
          onSearch={setSearch}
          onStatus={setStatus}
          onView={(t) => viewTask(taskId(t))}
          onEdit={editTask}
          onDelete={(t) => void remove('task', taskId(t))}
        />
      )}
      <ProjectDialog
        open={projectMode.kind !== 'closed'}
        editing={projectMode.kind === 'edit'}
        saving={saving}
        form={projectForm}
        columns={board.projectColumns}
        onChange={setProjectForm}
        onCancel={() => setProjectMode({ kind: 'closed' })}
        onSave={saveProject}
      />
      <TaskDialog
        open={taskMode.kind !== 'closed'}
        editing={taskMode.kind === 'edit'}
        saving={saving}
        form={taskForm}
        columns={board.taskColumns}
        projects={projects}
        members={members}
        onChange={setTaskForm}
        onCancel={() => setTaskMode({ kind: 'closed' })}
        onSave={saveTask}
      />
      <NoticeSnackbar message={message} onClose={clear} />
    </Stack>
  );
}
