// The front end's own key-value store in the web view's local storage.
// Every key it writes begins with "offline_" and every value is JSON text.
// Files are plain entries named "file_" + name, listed in the entry
// "file_index" in the order they were first saved.

export const STORE_PREFIX = 'offline_';
const FILE_PREFIX = 'file_';
const INDEX_KEY = 'file_index';
const FILE_KEY_PREFIX = STORE_PREFIX + FILE_PREFIX;

/** A file named "index" would share its key with the index itself. */
function checkFileName(name: string): void {
  if (name === 'index') throw new Error('A file cannot be named "index"');
}

function storage(): Storage {
  return window.localStorage;
}

export async function set(key: string, value: unknown): Promise<void> {
  storage().setItem(STORE_PREFIX + key, JSON.stringify(value ?? null));
}

export async function get<T = unknown>(key: string): Promise<T | null> {
  const raw = storage().getItem(STORE_PREFIX + key);
  if (raw === null || raw === '') return null;
  return JSON.parse(raw) as T;
}

async function remove(key: string): Promise<void> {
  storage().removeItem(STORE_PREFIX + key);
}
export { remove as delete };

// The index is updated by a read followed by a write; these updates are
// chained so that overlapping saves and deletes never lose a name.
let indexChain: Promise<unknown> = Promise.resolve();

function updateIndex(change: (names: string[]) => string[] | null): Promise<void> {
  const next = indexChain.then(async () => {
    const current = (await get<unknown>(INDEX_KEY)) ?? [];
    const names = Array.isArray(current) ? current.filter((n): n is string => typeof n === 'string') : [];
    const changed = change(names);
    if (changed) await set(INDEX_KEY, changed);
  });
  indexChain = next.catch(() => undefined);
  return next;
}

export async function saveToFile(name: string, value: unknown): Promise<void> {
  checkFileName(name);
  await set(FILE_PREFIX + name, value);
  const entry = FILE_PREFIX + name;
  await updateIndex((names) => (names.includes(entry) ? null : [...names, entry]));
}

export async function loadFromFile<T = unknown>(name: string): Promise<T | null> {
  checkFileName(name);
  return get<T>(FILE_PREFIX + name);
}

export async function listFiles(): Promise<string[]> {
  const names: string[] = [];
  const store = storage();
  for (let i = 0; i < store.length; i += 1) {
    const key = store.key(i);
    if (key === null || !key.startsWith(FILE_KEY_PREFIX)) continue;
    const name = key.slice(FILE_KEY_PREFIX.length);
    if (name !== 'index') names.push(name);
  }
  return names;
}

export async function deleteFile(name: string): Promise<void> {
  checkFileName(name);
  await remove(FILE_PREFIX + name);
  const entry = FILE_PREFIX + name;
  await updateIndex((names) => names.filter((n) => n !== entry));
}

/** Every local-storage key that the store owns. */
export function storeKeys(): string[] {
  const keys: string[] = [];
  const store = storage();
  for (let i = 0; i < store.length; i += 1) {
    const key = store.key(i);
    if (key !== null && key.startsWith(STORE_PREFIX)) keys.push(key);
  }
  return keys;
}

export const OfflineStore = { set, get, delete: remove, saveToFile, loadFromFile, listFiles, deleteFile };
