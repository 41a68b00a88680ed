// The register's clock: hour, minute and second, redrawn on its own once a
// second (the page around it stands still), and not at all while the window
// is hidden. A tick writes the new time into the clock's one text node and
// nothing else: no state changes, so React neither schedules nor renders
// anything, and the engine has one small text change to lay out and paint.
// Its box has a fixed size and contains its own layout and paint, so that
// change stays within the clock's few pixels; it is no layer of its own,
// which would have the window composite every layer anew each second.
import { useLayoutEffect, useRef } from 'react';
import Box from '@mui/material/Box';

const CLOCK_FORMAT = new Intl.DateTimeFormat('en-US', { hour: '2-digit', minute: '2-digit', second: '2-digit' });

export const clockText = (now: Date): string => CLOCK_FORMAT.format(now);

/**
 * Keeps the text node of `box` showing the time, ticking on each whole second
 * while the document is visible; returns what stops it.
 */
export function tickInto(box: HTMLElement): () => void {
  const text = document.createTextNode('');
  box.replaceChildren(text);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const tick = () => {
    const now = new Date();
    const shown = clockText(now);
    if (text.data !== shown) text.data = shown;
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
}

/** Room for "00:00:00 PM" in tabular digits, one line high, aligned with the line it sits in. */
const CLOCK_BOX = { display: 'inline-block', fontVariantNumeric: 'tabular-nums', whiteSpace: 'nowrap', contain: 'strict', width: '11ch', height: '1.43em', verticalAlign: 'top' } as const;

export function Clock() {
  const box = useRef<HTMLSpanElement>(null);
  // Before the first paint, so the clock never shows empty.
  useLayoutEffect(() => (box.current ? tickInto(box.current) : undefined), []);
  return <Box component="span" ref={box} data-testid="cashier-clock" sx={CLOCK_BOX} />;
}
