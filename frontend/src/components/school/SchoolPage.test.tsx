// The school page over a fake back end.

import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { renderHook } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { SchoolPage } from './SchoolPage';
import { useSchoolLevel } from './SchoolLevelContext';

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
});

const balance = { hasClassFees: true, remainingBalance: 150, percentPaid: 57, termShortLabel: 'T3 2026' };
const replies: Record<string, unknown> = {
  school_get_settings_cmd: { success: true, data: { enabledLevels: ['primary', 'tertiary'], defaultLevel: 'primary', institutionName: 'Hill Academy' } },
  school_get_dashboard_stats_cmd: { success: false, error: 'disk unreadable' },
  school_get_classes_cmd: { success: true, data: [] },
};

// The directory command over two students: the back end filters by level
// and search (its own tests hold the rule); here it answers by level alone.
const students = [
  { _id: 's1', firstName: 'Tariro', lastName: 'Moyo', studentNumber: 'ST261183R', educationLevel: 'primary', className: 'Grade 1 Blue', status: 'active', feeBalance: balance },
  { _id: 's2', firstName: '<b>Farai</b>', lastName: 'Banda', studentNumber: 'ST262000A', educationLevel: 'tertiary', status: 'active', feeBalance: {} },
];
function studentsPage(args: Record<string, unknown>) {
  const rows = students.filter((s) => s.educationLevel === args.level);
  const { page, pageSize } = args.paging as { page: number; pageSize: number };
  return { success: true, data: { total: rows.length, page, pageSize, rows } };
}
const answer = (command: string, args: Record<string, unknown>) =>
  command === 'school_get_students_with_balances_page_cmd' ? studentsPage(args) : replies[command] ?? { success: true, data: null };

describe('school page', () => {
  it('titles itself by the institution, shows a failed dashboard load and lists the level students as text', async () => {
    shell = installFakeShell(answer);
    render(<SchoolPage />);
    await waitFor(() => expect(screen.getByTestId('school-title').textContent).toBe('Hill Academy'));
    expect(screen.getByText('2 levels')).toBeTruthy();
    await waitFor(() => expect(screen.getByTestId('load-error').textContent).toContain('disk unreadable'));
    expect(screen.getByTestId('stat-Total students').textContent).toBe('0');

    fireEvent.click(screen.getByRole('tab', { name: /Students/ }));
    const rows = await screen.findAllByTestId('student-row');
    expect(rows.length).toBe(1);
    expect(within(rows[0]).getByText('$150.00 left')).toBeTruthy();
    expect(within(rows[0]).getByText('T3 2026 · 57% paid')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Tertiary/ }));
    await waitFor(() => expect(screen.getByText('<b>Farai</b> Banda')).toBeTruthy());
    expect(screen.getByText('Set class fees')).toBeTruthy();
    expect(shell.lastArgs('school_get_classes_cmd')).toEqual({ filters: { orgId: null, educationLevel: 'tertiary' } });
    fireEvent.change(screen.getByTestId('student-search'), { target: { value: '  FARAI ' } });
    await waitFor(() => expect(shell?.lastArgs('school_get_students_with_balances_page_cmd')).toEqual(
      { orgId: null, level: 'tertiary', search: 'farai', paging: { page: 0, pageSize: 25 } }));
  });

  it('shows a failed directory load as an error, never as an empty directory', async () => {
    shell = installFakeShell((command, args) => command === 'school_get_students_with_balances_page_cmd'
      ? { success: false, error: 'students unreadable' } : answer(command, args));
    render(<SchoolPage />);
    fireEvent.click(await screen.findByRole('tab', { name: /Students/ }));
    await waitFor(() => expect(screen.getByTestId('load-error').textContent).toContain('students unreadable'));
    expect(screen.queryByText('No students yet. Add your first enrolment.')).toBeNull();
  });

  it('refuses the level context outside its provider', () => {
    expect(() => renderHook(() => useSchoolLevel())).toThrow('useSchoolLevel must be used within SchoolLevelProvider');
  });
});
