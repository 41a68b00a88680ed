// /tasks over a back end with 1,003 tasks: the figures count every task and
// the Tasks tab's search goes to the back end, so any task is found.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import TasksPage from './TasksPage';

vi.mock('@/platform/session', () => ({
  useOrg: () => ({ orgId: 'org1', isLoaded: true, userKey: 'u', user: null }),
  useAuth: () => ({ isLoaded: true, isSignedIn: true, user: null, reload: () => undefined }),
}));

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
});

const task = (n: number) => ({ _id: `t${n}`, name: `Task ${n}`, status: 'todo', projectName: n % 2 ? '—' : 'Clinic roof' });
function tasksPage(args: Record<string, unknown>) {
  const { page, pageSize } = args.paging as { page: number; pageSize: number };
  const q = String(args.search).trim().toLowerCase();
  const rows = q === 'task 3' ? [task(3)] : q ? [] : Array.from({ length: pageSize }, (_, i) => task(1002 - page * pageSize - i));
  return {
    success: true,
    data: { total: q ? rows.length : 1003, page, pageSize, rows, byStatus: { todo: 1003 }, byProject: [['Clinic roof', 502], ['No project', 501]],
      figures: { projects: 1, activeProjects: 1, tasks: 1003, inProgress: 0, completed: 0, overdue: 0 } },
  };
}
const answer = (command: string, args: Record<string, unknown>) =>
  command === 'projects_get_tasks_page_cmd' ? tasksPage(args)
    : command === 'projects_get_tasks_for_current_org_cmd' ? { success: true, data: Array.from({ length: 30 }, (_, i) => task(1002 - i)) }
      : { success: true, data: [] };

describe('tasks page', () => {
  it('counts every task and finds one far beyond the newest 300', async () => {
    shell = installFakeShell((c, a) => answer(c, a as Record<string, unknown>));
    render(<MemoryRouter><TasksPage /></MemoryRouter>);
    const tasksTab = await screen.findByRole('tab', { name: 'Tasks (1003)' });
    expect(screen.getAllByText('1003').length).toBeGreaterThan(0);  // the "Tasks" figure
    fireEvent.click(screen.getByRole('tab', { name: 'Board' }));
    expect((await screen.findByTestId('board-newest')).textContent).toContain('newest 30 of 1003 tasks');
    fireEvent.click(tasksTab);
    const table = await screen.findByTestId('tasks-table');
    expect(within(table).getByText('Task 1002')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('Search tasks or projects…'), { target: { value: 'Task 3' } });
    await waitFor(() => expect(within(screen.getByTestId('tasks-table')).getByText('Task 3')).toBeTruthy());
    expect(shell.lastArgs('projects_get_tasks_page_cmd')).toMatchObject({ search: 'Task 3', status: 'all' });
  });
});
