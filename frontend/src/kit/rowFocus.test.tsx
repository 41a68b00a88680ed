import { describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { useRef, useState } from 'react';
import { useRowFocus } from './rowFocus';

type Row = { id: string; pending: boolean };

/** A list whose "Approve" decides a row (its button goes), or fails when `fails` names the row. */
function Rows({ start, fails = '' }: { start: Row[]; fails?: string }) {
  const [rows, setRows] = useState(start);
  const list = useRef<HTMLUListElement>(null);
  const focus = useRowFocus(list, rows);
  const approve = (id: string) => {
    focus.mark(id, 'approve');
    if (id === fails) return focus.forget();
    setRows((rs) => rs.map((r) => (r.id === id ? { ...r, pending: false } : r)));
  };
  return (
    <ul ref={list} tabIndex={-1} aria-label="rows">
      {rows.map((r) => (
        <li key={r.id} data-row-key={r.id}>
          {r.pending && <button data-testid="approve" onClick={() => approve(r.id)}>Approve {r.id}</button>}
          <button>Edit {r.id}</button>
        </li>
      ))}
    </ul>
  );
}

const press = (name: string) => {
  const b = screen.getByRole('button', { name });
  b.focus();
  act(() => fireEvent.click(b));
};

describe('the focus after a row is decided', () => {
  it.each([
    ['the next row\'s same control', [{ id: 'a', pending: true }, { id: 'b', pending: true }], 'Approve a', 'Approve b'],
    ['the next row\'s first button when it has not that control', [{ id: 'a', pending: true }, { id: 'b', pending: false }], 'Approve a', 'Edit b'],
  ])('goes to %s', (_n, start, used, focused) => {
    render(<Rows start={start} />);
    press(used);
    expect(document.activeElement).toBe(screen.getByRole('button', { name: focused }));
  });

  it('goes to the list after the last row, and stays where it was when the change failed', () => {
    const { unmount } = render(<Rows start={[{ id: 'a', pending: false }, { id: 'z', pending: true }]} />);
    press('Approve z');
    expect(document.activeElement).toBe(screen.getByRole('list', { name: 'rows' }));
    unmount();
    render(<Rows start={[{ id: 'a', pending: true }, { id: 'b', pending: true }]} fails="a" />);
    press('Approve a');
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Approve a' }));
  });
});
