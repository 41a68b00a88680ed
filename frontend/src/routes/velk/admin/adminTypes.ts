import { localeText } from '@/platform/formats';

export type Doc = Record<string, unknown>;

export interface AdminPanel {
  companyContext?: Doc;
  org?: Doc;
  joinRequests?: Doc[];
  members?: Doc[];
  isOwner?: boolean;
}

export type Notify = (severity: 'success' | 'error' | 'info', text: string) => void;

export const str = (v: unknown): string => (typeof v === 'string' ? v : '');

/** A record time (epoch milliseconds or time text) in the en-US locale. */
export function formatTime(value: unknown): string {
  if (value === undefined || value === null || value === '') return '';
  const date = new Date(typeof value === 'number' ? value : String(value));
  if (Number.isNaN(date.getTime())) return String(value);
  return localeText(date, 'en-US', { year: 'numeric', month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' });
}
