// The register's clock: hour, minute and second, redrawn on its own once a
// second (the page around it stands still), and not at all while the window
// is hidden. Its box has a fixed size and contains its own layout and paint,
// so a tick lays out and repaints the clock's few pixels alone; it is no
// layer of its own, which would have the window composite every layer anew
// each second.
import { useEffect, useState } from 'react';
import Box from '@mui/material/Box';

const CLOCK_FORMAT = new Intl.DateTimeFormat('en-US', { hour: '2-digit', minute: '2-digit', second: '2-digit' });

export const clockText = (now: Date): string => CLOCK_FORMAT.format(now);

/** The time text, ticking on each whole second while the document is visible. */
export function useClockText(): string {
  const [text, setText] = useState(() => clockText(new Date()));
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const tick = () => {
      const now = new Date();
      setText(clockText(now));
      timer = setTimeout(tick, 1000 - now.getMilliseconds());
    };
    const follow = () => {
      clearTimeout(timer);
      timer = undefined;
      if (!document.hidden) tick();
    };
    follow();
    document.addEventListener('visibilitychange', follow);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('visibilitychange', follow);
    };
  }, []);
  return text;
}

/** Room for "00:00:00 PM" in tabular digits, one line high, aligned with the line it sits in. */
const CLOCK_BOX = { display: 'inline-block', fontVariantNumeric: 'tabular-nums', whiteSpace: 'nowrap', contain: 'strict', width: '11ch', height: '1.43em', verticalAlign: 'top' } as const;

export function Clock() {
  return (
    <Box component="span" data-testid="cashier-clock" sx={CLOCK_BOX}>
      {useClockText()}
    </Box>
  );
}
