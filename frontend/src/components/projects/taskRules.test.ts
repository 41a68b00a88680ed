import { describe, expect, it } from 'vitest';
import { toCsv } from '@/platform/files';
import { applyColumnEdits, deleteColumn, heldCounts } from './columnEdits';
import { columnIdFromLabel, columnLabel, DEFAULT_BOARD, groupCards, isCardOverdue, isOverdue, newColumnId, taskCards, taskCsvRows } from './taskRules';

const columns = DEFAULT_BOARD.taskColumns;
const past = '2020-01-01T00:00:00.000Z';

describe('work rules', () => {
  it.each([
    ['  Ready for QA! ', 'ready_for_qa'],
    ['--Done--', 'done'],
    ['x'.repeat(50), 'x'.repeat(40)],
    ['!!!', `column_${(1234).toString(36)}`],
  ])('column id of %j', (label, id) => expect(columnIdFromLabel(label, 1234)).toBe(id));

  it('makes a taken column id unique and labels unknown statuses', () => {
    expect(newColumnId('Review', columns, 1_700_000_000_000)).toBe(`review_${(1_700_000_000_000).toString(36).slice(-4)}`);
    expect(columnLabel(columns, 'waiting_on_vendor_x')).toBe('waiting on vendor x');
    expect(columnLabel(columns, '')).toBe('Unknown');
  });

  it('tells overdue by the table rule and by the card rule', () => {
    const custom = [...columns, { id: 'shipped', label: 'Shipped', color: '#000000', category: 'done' }];
    const task = { status: 'shipped', dueDate: past };
    expect(isOverdue(task)).toBe(true);
    expect(isCardOverdue(task, custom)).toBe(false);
    expect(isCardOverdue({ status: 'nowhere', dueDate: past }, custom)).toBe(true);
  });

  it('puts a card of an unknown status in the first column', () => {
    const cards = taskCards([{ _id: 'a', status: 'lost' }, { taskId: 'b', status: 'done' }], columns, [], []);
    const groups = groupCards(cards, columns);
    expect(groups.get('todo')?.map((c) => c.id)).toEqual(['a']);
    expect(groups.get('done')?.map((c) => c.id)).toEqual(['b']);
  });

  it('quotes every CSV field and keeps six fields a row', () => {
    const csv = toCsv(['Task'], taskCsvRows([{ name: '=SUM(A1), "x"', dueDate: '2026-01-05T12:00:00.000Z' }], [], []));
    expect(csv.split('\n')[1]).toBe(`"'=SUM(A1), ""x""","—","—","","","2026-01-05"`);
  });
});

describe('column editor moves', () => {
  it('counts cards that pending moves bring and retargets a move into a deleted column', () => {
    const counts = new Map([['todo', 2], ['review', 1]]);
    let edits = { columns, moves: [] as Array<{ from: string; to: string }> };
    edits = deleteColumn(edits, 'review', 'in_progress');
    expect(heldCounts(counts, edits.moves).get('in_progress')).toBe(1);
    edits = deleteColumn(edits, 'in_progress', 'done');
    expect(edits.moves).toEqual([{ from: 'review', to: 'done' }, { from: 'in_progress', to: 'done' }]);
    expect(edits.columns.map((c) => c.id)).toEqual(['todo', 'done']);
    expect(heldCounts(counts, edits.moves).get('done')).toBe(1);
  });
});

describe('saving the board columns', () => {
  const edits = { columns: columns.slice(0, 2), moves: [{ from: 'review', to: 'todo' }, { from: 'done', to: 'todo' }] };
  it('runs the moves in order, then saves', async () => {
    const calls: string[] = [];
    const outcome = await applyColumnEdits(edits, DEFAULT_BOARD, 'taskColumns', {
      migrate: async (from, to) => (calls.push(`${from}>${to}`), { success: true }),
      save: async (config) => (calls.push(`save ${config.taskColumns.length} ${config.projectColumns.length}`), { success: true }),
    });
    expect(outcome.saved).toBe(true);
    expect(calls).toEqual(['review>todo', 'done>todo', 'save 2 5']);
  });
  it('saves nothing after a move that failed', async () => {
    const calls: string[] = [];
    const outcome = await applyColumnEdits(edits, DEFAULT_BOARD, 'taskColumns', {
      migrate: async (from) => (calls.push(from), { success: false, error: 'decrypt failed' }),
      save: async () => (calls.push('save'), { success: true }),
    });
    expect(outcome).toEqual({ saved: false, error: 'Failed to save columns: decrypt failed' });
    expect(calls).toEqual(['review']);
  });
});
