import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { AppFrame } from '@/platform/frame';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { DeveloperPage } from './DeveloperPage';

// The editor measures text ranges, which the test document does not lay out.
Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect = () => new DOMRect();

// The first render compiles the editor; give it time on a busy machine.
const WAIT = { timeout: 10_000 };

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
});

function open(files: string[] = []) {
  shell = installFakeShell((command) => {
    if (command === 'overrides_list_files_cmd') return { success: true, data: { files: files.map((path) => ({ path })) } };
    if (command === 'overrides_get_file_cmd') return { success: true, data: { file: null } };
    if (command === 'overrides_run_shell_command_cmd') return { success: false, error: 'Shell commands are disabled in desktop app' };
    return { success: true, data: null };
  });
  render(<AppFrame><DeveloperPage /></AppFrame>);
}

describe('developer page', () => {
  it('shows the sample files for a company without overrides', async () => {
    open();
    await screen.findByText('Not saved yet', undefined, WAIT);
    for (const name of ['templates', 'ui', 'workflows', 'theme.json']) expect(screen.getAllByText(name).length).toBeGreaterThan(0);
    expect(screen.getByRole('button', { name: 'Delete override' })).toHaveProperty('disabled', true);
    await waitFor(() => expect(shell!.lastArgs('overrides_get_file_cmd')).toEqual({ path: 'ui/theme.json' }), WAIT);
  });

  it('runs no terminal command and shows the refusal', async () => {
    open();
    await screen.findByText('Not saved yet', undefined, WAIT);
    fireEvent.click(screen.getByRole('button', { name: 'Run' }));
    await screen.findByText('Shell commands are disabled in desktop app', undefined, WAIT);
    expect(shell!.lastArgs('overrides_run_shell_command_cmd')).toEqual({ input: 'ls' });
  });

  it('creates a file from a path with a leading slash and sends nothing until saved', async () => {
    open();
    await screen.findByText('Not saved yet', undefined, WAIT);
    // The file buttons wait until the first file has loaded.
    const newFile = screen.getByRole('button', { name: 'New file' });
    await waitFor(() => expect(newFile).toHaveProperty('disabled', false), WAIT);
    fireEvent.click(newFile);
    const field = await screen.findByLabelText('Path', undefined, WAIT);
    fireEvent.change(field, { target: { value: '/ui/x.json' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    await screen.findByText('x.json', undefined, WAIT);
    expect(screen.getByText('application/json')).toBeTruthy();
    expect(shell!.calls.some((c) => c.command === 'overrides_upsert_file_cmd')).toBe(false);
  });
});
