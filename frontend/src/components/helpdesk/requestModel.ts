// The helpdesk page's rows of user requests, each joined to its member.

import { memberDisplayName } from '../desk/common';
import { asText, textOf, type Rec as Doc } from '@/platform/bridge/replies';

export interface RequestRow {
  requestId: string;
  user: string;
  userEmail: string;
  issue: string;
  status: string;
  priority: string;
  createdAt: string;
  completedAt?: string;
  description: string;
  category: string;
}

const datePart = (v: unknown): string => {
  const d = new Date(typeof v === 'string' || typeof v === 'number' ? v : NaN);
  return Number.isNaN(d.getTime()) ? '' : d.toISOString().split('T')[0];
};

function memberOf(userId: unknown, members: Doc[]): Doc | undefined {
  const want = asText(userId);
  return members.find((m) => (m._id !== undefined && m._id === userId) || (m.id !== undefined && m.id === userId))
    ?? members.find((m) => want !== '' && (asText(m._id) === want || asText(m.id) === want));
}

export function requestRow(r: Doc, members: Doc[], now = new Date()): RequestRow {
  const m = memberOf(r.userId, members);
  const memberEmail = m ? textOf(m.email) || textOf((m.emailAddresses as Doc[] | undefined)?.[0]?.emailAddress) : '';
  const row: RequestRow = {
    requestId: asText(r._id) || asText(r.requestId) || 'N/A',
    user: m ? memberDisplayName(m) : 'Unknown User',
    userEmail: textOf(r.userEmail) || memberEmail || 'N/A',
    issue: textOf(r.issue) || 'Untitled Request',
    status: textOf(r.status) || 'Pending',
    priority: textOf(r.priority) || 'medium',
    // An unreadable date shows as the empty text for that row alone.
    createdAt: r.createdAt ? datePart(r.createdAt) : now.toISOString().split('T')[0],
    description: textOf(r.description) || 'No description provided',
    category: textOf(r.category) || 'General',
  };
  if (r.completedAt) row.completedAt = datePart(r.completedAt);
  return row;
}

export const REQUEST_TABS = ['All Requests', 'Pending', 'In Progress', 'Completed'];

export const requestCounts = (rows: RequestRow[]) => ({
  total: rows.length,
  pending: rows.filter((r) => r.status === 'Pending').length,
  inProgress: rows.filter((r) => r.status === 'In Progress').length,
  completed: rows.filter((r) => r.status === 'Completed').length,
});

export const requestTone = (s: string) =>
  s === 'Pending' ? 'warning' : s === 'In Progress' ? 'info' : s === 'Completed' ? 'success' : 'grey';

/** "All" and the distinct non-empty categories in order of first appearance. */
export function categoryTabs(articles: Doc[]): string[] {
  const seen: string[] = ['All'];
  for (const a of articles) {
    const c = textOf(a.category);
    if (c && !seen.includes(c)) seen.push(c);
  }
  return seen;
}
