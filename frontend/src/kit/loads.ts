// A page's loads. `useLoads` loads a page's lists together: each reply that succeeded replaces its
// list; a reply that failed keeps the list and its error is shown; a call
// the bridge refused gives the page's load failure.
import { startTransition, useCallback, useEffect, useRef, useState } from 'react';
import type { ApiResponse } from '@/platform/bridge/envelope';
import { anyErrorText } from '@/platform/formats/messages';

export type Loader = () => Promise<ApiResponse<unknown>>;

export interface Loads {
  loading: boolean;
  /** The page's load failure, or the first error a reply carried. */
  error: string | null;
  data: unknown[];
  reload: () => Promise<void>;
}

/** `key` names what the loads depend on (the company id): a change reloads. */
export function useLoads(loaders: Loader[] | null, failure: string, key = ''): Loads {
  const [data, setData] = useState<unknown[]>([]);
  const [loading, setLoading] = useState(loaders !== null);
  const [error, setError] = useState<string | null>(null);
  const current = useRef(loaders);
  current.current = loaders;

  const reload = useCallback(async () => {
    const list = current.current;
    if (!list) {
      setLoading(false);
      return;
    }
    setLoading(true);
    // The page drawn from the replies is rendered as a transition: in slices
    // that leave the window free to paint, however many records came back.
    let settle: () => void;
    try {
      const replies = await Promise.all(list.map((load) => load()));
      const failed = replies.find((r) => !r?.success);
      settle = () => {
        setData((before) => replies.map((r, i) => (r?.success ? (r.data ?? null) : before[i])));
        setError(failed ? (failed.error ?? failure) : null);
      };
    } catch {
      settle = () => setError(failure);
    }
    startTransition(() => {
      settle();
      setLoading(false);
    });
  }, [failure]);

  useEffect(() => {
    void reload();
  }, [reload, key]);

  return { loading, error, data, reload };
}

export { listOf } from '@/platform/bridge/replies';

/** One enveloped reply: a spinner while it runs, the data of a successful reply, and on failure the earlier data kept with the reason. */
export interface Loaded<T> {
  data: T;
  loading: boolean;
  error: string | null;
  reload: () => Promise<void>;
}

export function useEnvelope<T>(load: () => Promise<ApiResponse<T>>, initial: T): Loaded<T> {
  const [data, setData] = useState<T>(initial);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const loadRef = useRef(load);
  loadRef.current = load;
  const seq = useRef(0);

  const reload = useCallback(async () => {
    const mine = ++seq.current;
    setLoading(true);
    try {
      const reply = await loadRef.current();
      if (mine !== seq.current) return;
      if (reply?.success) {
        setData(reply.data as T);
        setError(null);
      } else {
        setError(reply?.error ?? 'The reply was not understood');
      }
    } catch (err) {
      if (mine === seq.current) setError(anyErrorText(err));
    } finally {
      if (mine === seq.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  return { data, loading, error, reload };
}
