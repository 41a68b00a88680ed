// Sends the queued offline actions, one POST each, in queue order.

import { SyncQueue, type QueuedAction } from './syncQueue';

type Listener = (syncing: boolean) => void;

const listeners = new Set<Listener>();
let syncing = false;

function tell(): void {
  for (const listener of listeners) listener(syncing);
}

export function onSyncStatusChange(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function isSyncing(): boolean {
  return syncing;
}

export async function executeAction(action: QueuedAction): Promise<boolean> {
  try {
    const reply = await fetch(`/api/${action.type}/${action.action}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(action.payload ?? null),
    });
    return reply.ok;
  } catch {
    return false;
  }
}

export async function sync(): Promise<{ success: number; failed: number }> {
  if (syncing) return { success: 0, failed: 0 };
  syncing = true;
  tell();
  let success = 0;
  let failed = 0;
  try {
    for (const action of await SyncQueue.getQueue()) {
      if (await executeAction(action)) {
        await SyncQueue.dequeue(action.id);
        success += 1;
      } else if (!(await SyncQueue.incrementRetry(action.id))) {
        failed += 1;
      }
    }
  } finally {
    syncing = false;
    tell();
  }
  return { success, failed };
}

export const SyncManager = { sync, executeAction, onSyncStatusChange, isSyncing };
