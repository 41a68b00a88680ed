// Projects service: projects, tasks, members, status migrations and the work
// board configuration.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { reduceDelete } from "../bridge/envelope";

type None = Record<string, never>;
type Migration = { input: { fromStatus: string; toStatus: string } };

type Paging = { page: number; pageSize: number };

/** The Tasks table one page at a time, with the figures and chart counts over every task and project. */
export interface TasksPage {
  total: number;
  page: number;
  pageSize: number;
  /** Newest first, each with its `projectName` ("—" for none). */
  rows: Doc[];
  figures: { projects: number; activeProjects: number; tasks: number; inProgress: number; completed: number; overdue: number };
  /** Tasks per status, "todo" for a task without one. */
  byStatus: Record<string, number>;
  /** [project name, tasks], "No project" for tasks without one, largest first, at most 8. */
  byProject: Array<[string, number]>;
}
/** The Projects table one page at a time, each row with its `taskCount`. */
export interface ProjectsPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
}

export const projectsCommands = {
  getTasksPage: command<{ search: string; status: string; paging: Paging }, Envelope<TasksPage>>("projects_get_tasks_page_cmd"),
  getProjectsPage: command<{ search: string; paging: Paging }, Envelope<ProjectsPage>>("projects_get_projects_page_cmd"),
  getProjectsForCurrentOrg: command<{ limit: Opt<number> }, Envelope<Doc[]>>(
    "projects_get_projects_for_current_org_cmd",
  ),
  getProjectsByOrg: command<{ orgId: string }, Envelope<Doc[]>>("projects_get_projects_by_org_cmd"),
  getProjectsByStatus: command<{ input: { orgId: string; status: string } }, Envelope<Doc[]>>(
    "projects_get_projects_by_status_cmd",
  ),
  getProject: command<{ projectId: string }, Envelope<Doc | null>>("projects_get_project_cmd"),
  createProject: command<{ data: unknown }, Envelope<Doc>>("projects_create_project_cmd"),
  updateProject: command<{ projectId: string; data: unknown }, Envelope<Doc>>("projects_update_project_cmd"),
  deleteProject: command<{ projectId: string }, Envelope<boolean>>("projects_delete_project_cmd"),
  addMemberToProject: command<{ input: { projectId: string; userId: string } }, Envelope<Doc>>(
    "projects_add_member_to_project_cmd",
  ),
  getTasksForCurrentOrg: command<{ limit: Opt<number> }, Envelope<Doc[]>>("projects_get_tasks_for_current_org_cmd"),
  getTasksByOrg: command<{ orgId: string }, Envelope<Doc[]>>("projects_get_tasks_by_org_cmd"),
  getTasksByStatus: command<{ input: { orgId: string; status: string } }, Envelope<Doc[]>>(
    "projects_get_tasks_by_status_cmd",
  ),
  getTasksByProject: command<{ projectId: string }, Envelope<Doc[]>>("projects_get_tasks_by_project_cmd"),
  getTasksByAssigned: command<{ userId: string }, Envelope<Doc[]>>("projects_get_tasks_by_assigned_cmd"),
  getTask: command<{ taskId: string }, Envelope<Doc | null>>("projects_get_task_cmd"),
  createTask: command<{ data: unknown }, Envelope<Doc>>("projects_create_task_cmd"),
  updateTask: command<{ taskId: string; data: unknown }, Envelope<Doc>>("projects_update_task_cmd"),
  deleteTask: command<{ taskId: string }, Envelope<boolean>>("projects_delete_task_cmd"),
  getOrgMembersForTasks: command<None, Envelope<Doc[]>>("projects_get_org_members_for_tasks_cmd"),
  getWorkBoardConfig: command<None, Envelope<Doc>>("projects_get_work_board_config_cmd"),
  saveWorkBoardConfig: command<{ data: unknown }, Envelope<Doc>>("projects_save_work_board_config_cmd"),
  migrateTaskStatuses: command<Migration, Envelope<{ modified: number }>>("projects_migrate_task_statuses_cmd"),
  migrateProjectStatuses: command<Migration, Envelope<{ modified: number }>>("projects_migrate_project_statuses_cmd"),
};

export const getTasksPage = (search: string, status: string, page: number, pageSize: number) =>
  projectsCommands.getTasksPage({ search, status, paging: { page, pageSize } });
export const getProjectsPage = (search: string, page: number, pageSize: number) =>
  projectsCommands.getProjectsPage({ search, paging: { page, pageSize } });
export const getProjectsForCurrentOrg = (limit = 200) => projectsCommands.getProjectsForCurrentOrg({ limit });
export const getProjectsByOrg = (orgId: string) => projectsCommands.getProjectsByOrg({ orgId });
export const getProjectsByStatus = (orgId: string, status: string) =>
  projectsCommands.getProjectsByStatus({ input: { orgId, status } });
export const getProject = (projectId: string) => projectsCommands.getProject({ projectId });
export const createProject = (data: unknown) => projectsCommands.createProject({ data });
export const updateProject = (projectId: string, data: unknown) => projectsCommands.updateProject({ projectId, data });
export async function deleteProject(projectId: string) {
  return reduceDelete(await projectsCommands.deleteProject({ projectId }), "Failed to delete project");
}
export const addMemberToProject = (projectId: string, userId: string) =>
  projectsCommands.addMemberToProject({ input: { projectId, userId } });

export const getTasksForCurrentOrg = (limit = 300) => projectsCommands.getTasksForCurrentOrg({ limit });
export const getTasksByOrg = (orgId: string) => projectsCommands.getTasksByOrg({ orgId });
export const getTasksByStatus = (orgId: string, status: string) =>
  projectsCommands.getTasksByStatus({ input: { orgId, status } });
export const getTasksByProject = (projectId: string) => projectsCommands.getTasksByProject({ projectId });
export const getTasksByAssigned = (userId: string) => projectsCommands.getTasksByAssigned({ userId });
export const getTask = (taskId: string) => projectsCommands.getTask({ taskId });
export const createTask = (data: unknown) => projectsCommands.createTask({ data });
export const updateTask = (taskId: string, data: unknown) => projectsCommands.updateTask({ taskId, data });
export async function deleteTask(taskId: string) {
  return reduceDelete(await projectsCommands.deleteTask({ taskId }), "Failed to delete task");
}

export const getOrgMembersForTasks = () => projectsCommands.getOrgMembersForTasks({});
export const getWorkBoardConfig = () => projectsCommands.getWorkBoardConfig({});
export const saveWorkBoardConfig = (config: unknown) => projectsCommands.saveWorkBoardConfig({ data: config });
export const migrateTaskStatuses = (fromStatus: string, toStatus: string) =>
  projectsCommands.migrateTaskStatuses({ input: { fromStatus, toStatus } });
export const migrateProjectStatuses = (fromStatus: string, toStatus: string) =>
  projectsCommands.migrateProjectStatuses({ input: { fromStatus, toStatus } });
