// Parts of a page drawn one paint later than the rest: a tab that shows a
// table and its charts commits the table first and the charts in a task of
// their own, so that no single task mounts all of it at once.
import { startTransition, useEffect, useState } from 'react';
import Box from '@mui/material/Box';

/** False until the first paint after `ready` became true, then true. */
export function useAfterPaint(ready: boolean): boolean {
  const [painted, setPainted] = useState(false);
  useEffect(() => {
    if (!ready || painted) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // A timer set in a frame callback runs once that frame is painted.
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => startTransition(() => setPainted(true)), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      if (timer !== undefined) clearTimeout(timer);
    };
  }, [ready, painted]);
  return painted;
}

/** The room a chart takes, held until it is drawn. */
export function ChartSpace({ height = 250 }: { height?: number }) {
  return <Box sx={{ height }} aria-hidden data-testid="chart-space" />;
}
