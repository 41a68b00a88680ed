// The work pages' rules over tasks, projects and board columns: ids and
// names, column labels, overdue, dates, board cards, column ids and the
// CSV rows.
import { csvDate, type CsvValue } from '@/platform/files';
import { localeText } from '@/platform/formats';
import { idText, text, type Doc } from '@/components/payroll/payrollFigures';

export type { Doc };
export { idText, text };

export type Category = 'backlog' | 'active' | 'done';

export interface BoardColumn {
  id: string;
  label: string;
  color: string;
  category: Category | string;
  wipLimit?: number;
}

export interface BoardConfig {
  taskColumns: BoardColumn[];
  projectColumns: BoardColumn[];
}

export interface TaskMember {
  id: string;
  email: string;
  name: string;
}

const col = (id: string, label: string, color: string, category: Category): BoardColumn => ({ id, label, color, category });

export const DEFAULT_BOARD: BoardConfig = {
  taskColumns: [
    col('todo', 'To do', '#64748b', 'backlog'),
    col('in_progress', 'In progress', '#f59e0b', 'active'),
    col('review', 'Review', '#8b5cf6', 'active'),
    col('done', 'Done', '#0AA775', 'done'),
  ],
  projectColumns: [
    col('planning', 'Planning', '#64748b', 'backlog'),
    col('active', 'Active', '#3b82f6', 'active'),
    col('on_hold', 'On hold', '#f59e0b', 'active'),
    col('completed', 'Completed', '#0AA775', 'done'),
    col('cancelled', 'Cancelled', '#ef4444', 'done'),
  ],
};

export const BOARD_PALETTE = ['#64748b', '#3b82f6', '#8b5cf6', '#f59e0b', '#0AA775', '#ef4444', '#06b6d4', '#ec4899'];

/** A board configuration reply's columns, each list only when it is one. */
export function asBoard(data: unknown, before: BoardConfig): BoardConfig {
  if (!data || typeof data !== 'object') return before;
  const d = data as Doc;
  const list = (v: unknown) => (Array.isArray(v) ? (v.filter((c) => c && typeof c === 'object') as BoardColumn[]) : []);
  return { taskColumns: list(d.taskColumns), projectColumns: list(d.projectColumns) };
}

export const taskId = (t: Doc) => idText(t.taskId) || idText(t._id);
export const projectId = (p: Doc) => idText(p.projectId) || idText(p._id);

export function memberName(members: readonly TaskMember[], id: unknown): string {
  const key = idText(id);
  const m = key === '' ? undefined : members.find((x) => x.id === key);
  return m ? m.name || m.email || '—' : '—';
}

export function projectName(projects: readonly Doc[], id: unknown): string {
  const key = idText(id);
  if (key === '') return '—';
  const p = projects.find((x) => idText(x.projectId) === key || idText(x._id) === key);
  return (p && text(p.name)) || '—';
}

export function columnLabel(columns: readonly BoardColumn[], status: string): string {
  if (status === '') return 'Unknown';
  return columns.find((c) => c.id === status)?.label ?? status.replace(/_/g, ' ');
}

export const isDoneColumn = (c: BoardColumn | undefined) => !!c && (c.category === 'done' || c.id === 'done' || c.id === 'completed');

type ChipColor = 'success' | 'warning' | 'info' | 'error' | 'default';
export function statusColor(status: string): ChipColor {
  if (status === 'done' || status === 'completed') return 'success';
  if (status === 'in_progress' || status === 'active') return 'warning';
  if (status === 'review' || status === 'planning') return 'info';
  if (status === 'cancelled' || status === 'on_hold') return 'error';
  return 'default';
}
export const priorityColor = (p: string): ChipColor => (p === 'high' ? 'error' : p === 'medium' ? 'warning' : 'default');

function dueTime(t: Doc): number | null {
  if (typeof t.dueDate !== 'string' || t.dueDate === '') return null;
  const ms = new Date(t.dueDate).getTime();
  return Number.isNaN(ms) ? null : ms;
}

/** The tables' rule: due, not "done", and past. */
export function isOverdue(t: Doc, now = Date.now()): boolean {
  const due = dueTime(t);
  return due !== null && t.status !== 'done' && due < now;
}

/** The board cards' rule: due, its column not a done column, and past. */
export function isCardOverdue(t: Doc, columns: readonly BoardColumn[], now = Date.now()): boolean {
  const due = dueTime(t);
  return due !== null && !isDoneColumn(columns.find((c) => c.id === text(t.status))) && due < now;
}

function formatDate(value: unknown, options: Intl.DateTimeFormatOptions): string {
  if (typeof value !== 'string' || value === '') return '—';
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? '—' : localeText(d, 'en-US', options);
}
export const tableDate = (v: unknown) => formatDate(v, { month: 'short', day: 'numeric', year: 'numeric' });
export const cardDate = (v: unknown) => formatDate(v, { month: 'short', day: 'numeric' });
export const viewDate = (v: unknown) => formatDate(v, { weekday: 'short', month: 'short', day: 'numeric', year: 'numeric' });

/** A column id from its name: lower case, runs of other characters as "_". */
export function columnIdFromLabel(label: string, now = Date.now()): string {
  const id = label
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '_')
    .replace(/^_/, '')
    .replace(/_$/, '')
    .slice(0, 40);
  return id === '' ? `column_${now.toString(36)}` : id;
}

/** A new column's id, made unique among the columns. */
export function newColumnId(label: string, columns: readonly BoardColumn[], now = Date.now()): string {
  const id = columnIdFromLabel(label, now);
  return columns.some((c) => c.id === id) ? `${id}_${now.toString(36).slice(-4)}` : id;
}

export interface Card {
  id: string;
  title: string;
  subtitle: string;
  status: string;
  priority: string;
  initial: string | null;
  due: string | null;
  overdue: boolean;
  meta: { label: string; primary: boolean } | null;
}

export function taskCards(tasks: readonly Doc[], columns: readonly BoardColumn[], projects: readonly Doc[], members: readonly TaskMember[]): Card[] {
  return tasks.map((t) => {
    const name = memberName(members, t.assignedTo);
    const hasProject = idText(t.projectId) !== '';
    return {
      id: taskId(t),
      title: text(t.name) || 'Untitled',
      subtitle: text(t.description),
      status: text(t.status) || columns[0]?.id || 'todo',
      priority: text(t.priority),
      initial: name === '—' ? null : name.charAt(0).toUpperCase(),
      due: typeof t.dueDate === 'string' && t.dueDate !== '' ? cardDate(t.dueDate) : null,
      overdue: isCardOverdue(t, columns),
      meta: hasProject ? { label: projectName(projects, t.projectId), primary: false } : null,
    };
  });
}

export function projectCards(projects: readonly Doc[], columns: readonly BoardColumn[], tasks: readonly Doc[]): Card[] {
  return projects.map((p) => {
    const id = projectId(p);
    const count = tasks.filter((t) => idText(t.projectId) === id).length;
    return {
      id,
      title: text(p.name) || 'Untitled',
      subtitle: text(p.description),
      status: text(p.status) || columns[0]?.id || 'planning',
      priority: '',
      initial: null,
      due: null,
      overdue: false,
      meta: { label: `${count} task${count === 1 ? '' : 's'}`, primary: count > 0 },
    };
  });
}

/** Cards by column: a status that no column has goes to the first one. */
export function groupCards(cards: readonly Card[], columns: readonly BoardColumn[]): Map<string, Card[]> {
  const groups = new Map(columns.map((c) => [c.id, [] as Card[]]));
  for (const card of cards) {
    const group = groups.get(card.status) ?? (columns[0] ? groups.get(columns[0].id) : undefined);
    group?.push(card);
  }
  return groups;
}

/** Items by status, a missing status counting as `fallback`. */
export function itemCounts(items: readonly Doc[], fallback: string): Map<string, number> {
  const counts = new Map<string, number>();
  for (const it of items) {
    const s = text(it.status) || fallback;
    counts.set(s, (counts.get(s) ?? 0) + 1);
  }
  return counts;
}

export const TASKS_CSV_HEADING = ['Task', 'Project', 'Assignee', 'Status', 'Priority', 'Due'];

export function taskCsvRows(tasks: readonly Doc[], projects: readonly Doc[], members: readonly TaskMember[]): CsvValue[][] {
  return tasks.map((t) => [
    text(t.name),
    typeof t.projectName === 'string' ? t.projectName : projectName(projects, t.projectId),
    memberName(members, t.assignedTo),
    text(t.status),
    text(t.priority),
    csvDate(t.dueDate),
  ]);
}

