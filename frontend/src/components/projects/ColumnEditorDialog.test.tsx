import { fireEvent, render, screen } from '@testing-library/react';
import { ColumnEditorDialog } from './ColumnEditorDialog';
import type { BoardColumn } from './taskRules';

const board = (): BoardColumn[] => [
  { id: 'todo', label: 'To do', category: 'backlog', color: '#64748b' },
  { id: 'review', label: 'Review', category: 'active', color: '#8b5cf6' },
  { id: 'done', label: 'Done', category: 'done', color: '#10b981' },
];

describe('column editor', () => {
  it('keeps what was typed and the delete being confirmed while the board behind it redraws', () => {
    const props = { open: true, title: 'Task board columns', counts: new Map([['review', 1]]), onClose: () => {}, onSave: () => {} };
    const { rerender } = render(<ColumnEditorDialog {...props} columns={board()} />);
    fireEvent.change(screen.getByTestId('column-name-todo'), { target: { value: 'Backlog' } });
    fireEvent.click(screen.getByTestId('column-delete-review'));
    expect(screen.queryByText('Move 1 item(s) before deleting this column')).not.toBeNull();
    // The same columns as a new array, as a parent's redraw hands them over.
    rerender(<ColumnEditorDialog {...props} columns={board()} />);
    expect((screen.getByTestId('column-name-todo') as HTMLInputElement).value).toBe('Backlog');
    expect(screen.queryByText('Move 1 item(s) before deleting this column')).not.toBeNull();
  });

  it('starts again from the stored columns each time it opens', () => {
    const props = { title: 'Task board columns', counts: new Map<string, number>(), onClose: () => {}, onSave: () => {} };
    const { rerender } = render(<ColumnEditorDialog {...props} open columns={board()} />);
    fireEvent.change(screen.getByTestId('column-name-todo'), { target: { value: 'Backlog' } });
    rerender(<ColumnEditorDialog {...props} open={false} columns={board()} />);
    rerender(<ColumnEditorDialog {...props} open columns={board()} />);
    expect((screen.getByTestId('column-name-todo') as HTMLInputElement).value).toBe('To do');
  });
});
