// The column editor's working copy: columns and the moves of the cards of
// deleted columns, which run before the columns are saved.
import { BOARD_PALETTE, newColumnId, type BoardColumn, type BoardConfig } from './taskRules';

export interface PendingMove {
  from: string;
  to: string;
}

export interface ColumnEdits {
  columns: BoardColumn[];
  moves: PendingMove[];
}

/** What each column will hold once the pending moves have run. */
export function heldCounts(counts: ReadonlyMap<string, number>, moves: readonly PendingMove[]): Map<string, number> {
  const held = new Map(counts);
  for (const m of moves) {
    held.set(m.to, (held.get(m.to) ?? 0) + (held.get(m.from) ?? 0));
    held.set(m.from, 0);
  }
  return held;
}

/** Removes a column; its cards, and those that pending moves were taking
 *  there, go to `target`. */
export function deleteColumn(edits: ColumnEdits, id: string, target?: string): ColumnEdits {
  const columns = edits.columns.filter((c) => c.id !== id);
  if (!target) return { columns, moves: edits.moves };
  const moves = edits.moves.map((m) => (m.to === id ? { ...m, to: target } : m));
  return { columns, moves: [...moves, { from: id, to: target }] };
}

export function moveColumn(edits: ColumnEdits, index: number, by: -1 | 1): ColumnEdits {
  const other = index + by;
  if (other < 0 || other >= edits.columns.length) return edits;
  const columns = [...edits.columns];
  [columns[index], columns[other]] = [columns[other], columns[index]];
  return { ...edits, columns };
}

export function changeColumn(edits: ColumnEdits, index: number, change: Partial<BoardColumn> & { wipLimit?: number | undefined }): ColumnEdits {
  const columns = edits.columns.map((c, i) => {
    if (i !== index) return c;
    const next = { ...c, ...change };
    if ('wipLimit' in change && change.wipLimit === undefined) delete next.wipLimit;
    return next;
  });
  return { ...edits, columns };
}

export function addColumn(edits: ColumnEdits, name: string, now = Date.now()): ColumnEdits {
  const label = name.trim();
  if (label === '') return edits;
  const column: BoardColumn = {
    id: newColumnId(label, edits.columns, now),
    label,
    color: BOARD_PALETTE[edits.columns.length % BOARD_PALETTE.length],
    category: 'active',
  };
  return { ...edits, columns: [...edits.columns, column] };
}

type Reply = { success: boolean; error?: string } | null;

export interface BoardSaving {
  migrate: (from: string, to: string) => Promise<Reply>;
  save: (config: BoardConfig) => Promise<Reply>;
}

/** Runs the pending moves in order, then saves the board with the new
 *  columns. A move that fails stops it before the save: no card is left in
 *  a column the board no longer shows. */
export async function applyColumnEdits(
  edits: ColumnEdits,
  board: BoardConfig,
  key: 'taskColumns' | 'projectColumns',
  io: BoardSaving,
): Promise<{ saved: true; config: BoardConfig } | { saved: false; error: string }> {
  const failure = (reply: Reply, fallback: string) => (reply?.success ? null : (reply?.error ?? fallback));
  for (const m of edits.moves) {
    const reply = await io.migrate(m.from, m.to).catch((e: unknown) => ({ success: false, error: String(e) }));
    const error = failure(reply, 'the cards could not be moved');
    if (error) return { saved: false, error: `Failed to save columns: ${error}` };
  }
  const config: BoardConfig = { ...board, [key]: edits.columns };
  const reply = await io.save(config).catch(() => null);
  if (failure(reply, 'x')) return { saved: false, error: 'Failed to save columns' };
  return { saved: true, config };
}
