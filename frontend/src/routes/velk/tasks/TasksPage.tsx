// /tasks: projects and tasks with their summary, the work board, the two
// tables, the dialogs and a CSV export.
import { startTransition, useMemo, useState } from 'react';
import Button from '@mui/material/Button';
import Stack from '@mui/material/Stack';
import AssignmentOutlined from '@mui/icons-material/AssignmentOutlined';
import AutorenewOutlined from '@mui/icons-material/AutorenewOutlined';
import CheckCircleOutline from '@mui/icons-material/CheckCircleOutline';
import FolderOutlined from '@mui/icons-material/FolderOutlined';
import WarningAmberOutlined from '@mui/icons-material/WarningAmberOutlined';
import { useNavigate } from 'react-router';
import { createProject, createTask, deleteProject, deleteTask, getOrgMembersForTasks, getProjectsForCurrentOrg, getTasksForCurrentOrg, getWorkBoardConfig, updateProject, updateTask } from '@/platform/services/projects';
import { downloadCsv, todayUtc, toCsv } from '@/platform/files';
import { useOrg } from '@/platform/session';
import { emptyProjectForm, emptyTaskForm, ProjectDialog, projectFormOf, TaskDialog, taskData, taskFormOf, type ProjectForm, type TaskForm } from '@/components/projects/ItemDialogs';
import { ProjectsTab, TasksOverview, TasksTab } from '@/components/projects/TasksTabs';
import { WorkBoardPanel } from '@/components/projects/WorkBoardPanel';
import { asBoard, DEFAULT_BOARD, filterProjects, filterTasks, isOverdue, projectId, taskCsvRows, taskId, TASKS_CSV_HEADING, type Doc, type TaskMember } from '@/components/projects/taskRules';
import { FigureCard, FigureGrid, NoticeSnackbar, useNotice, PageHead, PageTabs, Spinner, LoadError, listOf, useLoads } from '@/kit';

type Mode = { kind: 'closed' } | { kind: 'create' } | { kind: 'edit'; id: string };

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

  const shownProjects = useMemo(() => filterProjects(projects, search), [projects, search]);
  const shownTasks = useMemo(() => filterTasks(tasks, projects, search, status), [tasks, projects, search, status]);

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
      await loads.reload();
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
    await loads.reload();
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

  const exportCsv = () => downloadCsv(toCsv(TASKS_CSV_HEADING, taskCsvRows(shownTasks, projects, members)), `tasks-${todayUtc()}.csv`);

  if (loads.loading) return <Spinner />;
  const active = projects.filter((p) => p.status === 'active').length;
  return (
    <Stack spacing={3} data-testid="tasks-page">
      <PageHead
        overline="Work management"
        title="Projects & Tasks"
        line="Plan projects, assign work, and track delivery across your organisation."
        actions={
          <>
            <Button variant="outlined" onClick={exportCsv}>
              Export CSV
            </Button>
            <Button variant="outlined" onClick={() => void loads.reload()}>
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
      <LoadError error={loads.error} onRetry={() => void loads.reload()} />
      <FigureGrid columns={{ xs: 2, md: 3, lg: 5 }}>
        <FigureCard label="Projects" value={projects.length} sub={`${active} active`} icon={<FolderOutlined />} />
        <FigureCard label="Tasks" value={tasks.length} icon={<AssignmentOutlined />} color="#2196f3" />
        <FigureCard label="In progress" value={tasks.filter((t) => t.status === 'in_progress').length} icon={<AutorenewOutlined />} color="#ff9800" />
        <FigureCard label="Completed" value={tasks.filter((t) => t.status === 'done').length} icon={<CheckCircleOutline />} color="#0AA775" />
        <FigureCard label="Overdue" value={tasks.filter((t) => isOverdue(t)).length} icon={<WarningAmberOutlined />} color="#f44336" />
      </FigureGrid>
      <PageTabs value={tab} onChange={setTab} labels={['Overview', 'Board', `Projects (${projects.length})`, `Tasks (${tasks.length})`]} />
      {tab === 0 && <TasksOverview tasks={tasks} projects={projects} columns={board.taskColumns} />}
      {tab === 1 && (
        <WorkBoardPanel
          projects={projects}
          tasks={tasks}
          members={members}
          board={board}
          notify={notify}
          reload={loads.reload}
          onNewTask={newTask}
          onNewProject={newProject}
          onOpenTask={viewTask}
          onEditProject={editProject}
        />
      )}
      {tab === 2 && <ProjectsTab rows={shownProjects} tasks={tasks} search={search} onSearch={setSearch} onEdit={editProject} onDelete={(p) => void remove('project', projectId(p))} />}
      {tab === 3 && (
        <TasksTab
          rows={shownTasks}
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
