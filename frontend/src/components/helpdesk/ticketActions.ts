import { textOf, type Rec as Doc } from '@/platform/bridge/replies';
// What a helpdesk user can do with a ticket from the page: move its status
// on, and answer it.

/** The next status of a ticket and the button that moves it there; none once it is closed. */
export function nextStatus(ticket: Doc): { status: string; label: string } | null {
  switch (textOf(ticket.status) || 'open') {
    case 'open':
      return { status: 'in_progress', label: 'Start work' };
    case 'in_progress':
      return { status: 'resolved', label: 'Resolve' };
    case 'resolved':
      return { status: 'closed', label: 'Close' };
    default:
      return null;
  }
}

/** One answer in a ticket's thread, as the ticket's first message is written. */
export const replyMessage = (text: string, userId: string, now = new Date()): Doc => ({
  message: text.trim(),
  userId,
  timestamp: now.toISOString(),
});

export interface ArticleForm {
  title: string;
  category: string;
  content: string;
}
export const EMPTY_ARTICLE: ArticleForm = { title: '', category: '', content: '' };

/** A new article: the trimmed texts, an empty category left out. */
export function articlePayload(f: ArticleForm): Doc {
  const data: Doc = { title: f.title.trim(), content: f.content.trim() };
  if (f.category.trim()) data.category = f.category.trim();
  return data;
}
