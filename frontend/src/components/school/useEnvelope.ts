// Loads one enveloped reply: a spinner while it runs, the data of a
// successful reply, and on failure the earlier data kept with the reason.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { ApiResponse } from '@/platform/bridge/envelope';
import { anyErrorText } from '@/components/message/pageMessage';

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
