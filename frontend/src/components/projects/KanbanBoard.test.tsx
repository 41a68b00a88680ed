import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { createEvent, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { KanbanBoard, DRAG_TYPE } from './KanbanBoard';
import type { BoardColumn, Card } from './taskRules';

const columns: BoardColumn[] = [
  { id: 'todo', label: 'To do', color: '#64748b', category: 'todo' },
  { id: 'doing', label: 'Doing', color: '#3b82f6', category: 'in_progress' },
  { id: 'done', label: 'Done', color: '#22c55e', category: 'done' },
];

const cards = (n: number, status: string): Card[] =>
  Array.from({ length: n }, (_, i) => ({
    id: `${status}-${i}`,
    title: `Task ${status} ${i}`,
    subtitle: 'Borehole',
    status,
    priority: 'medium',
    initial: 'R',
    due: '2026-12-01',
    overdue: false,
    meta: null,
  }));

const board = (list: Card[], onMove = vi.fn(async () => {})) =>
  render(<KanbanBoard columns={columns} cards={list} onMove={onMove} onAdd={() => {}} onOpen={() => {}} />);

// jsdom lays nothing out: a column's scroller is given the height of a
// window's column and every card the height of one card.
const heights = ['clientHeight', 'offsetHeight'] as const;
const kept = heights.map((name) => Object.getOwnPropertyDescriptor(HTMLElement.prototype, name));
const heightOf = (el: HTMLElement) => (el.dataset.testid === 'kanban-column-cards' ? 600 : 90);
beforeAll(() => {
  for (const name of heights) {
    Object.defineProperty(HTMLElement.prototype, name, {
      configurable: true,
      get(this: HTMLElement) {
        return heightOf(this);
      },
    });
  }
});
afterAll(() => {
  heights.forEach((name, i) => kept[i] && Object.defineProperty(HTMLElement.prototype, name, kept[i]));
});

describe('KanbanBoard', () => {
  it('mounts only a bounded number of cards for a board of 300, with every column counted in full', () => {
    board([...cards(200, 'todo'), ...cards(100, 'doing')]);
    const mounted = screen.getAllByTestId('kanban-card');
    expect(mounted.length).toBeGreaterThan(0);
    expect(mounted.length).toBeLessThanOrEqual(40);
    const counts = screen.getAllByTestId('kanban-column-count').map((c) => c.textContent);
    expect(counts).toEqual(['200', '100', '0']);
    // Each card's offset is its own inline style: no style rule is made per offset and kept.
    const offsets = screen.getAllByTestId('kanban-slot').map((slot) => slot.style.transform);
    expect(offsets.slice(0, 2)).toEqual(['translateY(0px)', 'translateY(90px)']);
    expect(screen.getByText('Task todo 0')).toBeTruthy();
  });

  it('keeps a small column whole and moves a dropped card to its new column', () => {
    const onMove = vi.fn(async () => {});
    board([...cards(2, 'todo')], onMove);
    const todo = screen.getByTestId('kanban-column-todo');
    expect(within(todo).getAllByTestId('kanban-card').map((c) => c.dataset.cardId)).toEqual(['todo-0', 'todo-1']);
    expect(within(screen.getByTestId('kanban-column-done')).getByText('Drop cards here')).toBeTruthy();
    const data = { getData: (t: string) => (t === DRAG_TYPE ? 'todo-1' : ''), setData: () => {}, dropEffect: '' };
    const drop = createEvent.drop(screen.getByTestId('kanban-column-done'));
    Object.defineProperty(drop, 'dataTransfer', { value: data });
    fireEvent(screen.getByTestId('kanban-column-done'), drop);
    expect(onMove).toHaveBeenCalledWith('todo-1', 'done');
  });

  it('draws the first column at once and the others a frame apart, until every column shows its cards', async () => {
    board([...cards(30, 'todo'), ...cards(30, 'doing'), ...cards(30, 'done')]);
    expect(within(screen.getByTestId('kanban-column-todo')).getAllByTestId('kanban-card').length).toBeGreaterThan(0);
    expect(within(screen.getByTestId('kanban-column-done')).queryAllByTestId('kanban-card')).toEqual([]);
    expect(screen.getAllByTestId('kanban-column-count').map((c) => c.textContent)).toEqual(['30', '30', '30']);
    await waitFor(() => expect(screen.queryByTestId('kanban-column-pending')).toBeNull());
    for (const id of ['todo', 'doing', 'done']) {
      expect(within(screen.getByTestId(`kanban-column-${id}`)).getByText(`Task ${id} 0`)).toBeTruthy();
    }
  });
});
