// Offline actions waiting to be sent to the web server API, kept in the
// offline store under "offline_queue".

import { OfflineStore } from './offlineStore';

export const QUEUE_KEY = 'offline_queue';
export const MAX_RETRIES = 3;

export interface QueuedAction {
  id: string;
  type: string;
  action: string;
  payload: unknown;
  timestamp: number;
  retries: number;
}

export async function getQueue(): Promise<QueuedAction[]> {
  const queue = await OfflineStore.get<unknown>(QUEUE_KEY);
  return Array.isArray(queue) ? (queue as QueuedAction[]) : [];
}

async function saveQueue(queue: QueuedAction[]): Promise<void> {
  await OfflineStore.set(QUEUE_KEY, queue);
}

export async function enqueue(type: string, action: string, payload: unknown): Promise<string> {
  const now = Date.now();
  const id = `${now}-${Math.random().toString(36).slice(2, 11)}`;
  const queue = await getQueue();
  queue.push({ id, type, action, payload, timestamp: now, retries: 0 });
  await saveQueue(queue);
  return id;
}

export async function dequeue(id: string): Promise<void> {
  await saveQueue((await getQueue()).filter((a) => a.id !== id));
}

export async function clear(): Promise<void> {
  await saveQueue([]);
}

/** Counts one more failure; true while the action stays queued. */
export async function incrementRetry(id: string): Promise<boolean> {
  const queue = await getQueue();
  const action = queue.find((a) => a.id === id);
  if (!action) return false;
  action.retries += 1;
  if (action.retries >= MAX_RETRIES) {
    await saveQueue(queue.filter((a) => a.id !== id));
    return false;
  }
  await saveQueue(queue);
  return true;
}

export async function size(): Promise<number> {
  return (await getQueue()).length;
}

export const SyncQueue = { enqueue, getQueue, dequeue, clear, incrementRetry, size };
