// A page's row of tabs on its own card. On a narrow window the row scrolls,
// with its scroll buttons shown and the selected tab kept in view.
import { useEffect, useRef, type ReactElement, type ReactNode, type RefObject } from 'react';
import Card from '@mui/material/Card';
import Tab from '@mui/material/Tab';
import Tabs, { type TabsProps } from '@mui/material/Tabs';

/** The scrolling behaviour every row of tabs shares. */
export const SCROLLING_TABS: Partial<TabsProps> = { variant: 'scrollable', scrollButtons: 'auto', allowScrollButtonsMobile: true };

export interface TabEntry<T extends string | number> {
  value: T;
  label: string;
  icon?: ReactElement;
  testId?: string;
}

/** Scrolls the row so that the selected tab lies wholly inside it; true when it had to. */
export function bringSelectedTabIntoView(scroller: HTMLElement): boolean {
  const tab = scroller.querySelector<HTMLElement>('[role="tab"][aria-selected="true"]');
  if (!tab) return false;
  const row = scroller.getBoundingClientRect();
  const t = tab.getBoundingClientRect();
  if (t.left < row.left - 0.5) {
    scroller.scrollLeft -= row.left - t.left;
    return true;
  }
  if (t.right > row.right + 0.5) {
    // A tab wider than the row shows its start.
    scroller.scrollLeft += Math.min(t.right - row.right, t.left - row.left);
    return true;
  }
  return false;
}

/** How far the row's selected tab stands out of it, in pixels (0 when it lies wholly inside, or there is none). */
export function selectedTabOutBy(scroller: HTMLElement): number {
  const tab = scroller.querySelector<HTMLElement>('[role="tab"][aria-selected="true"]');
  if (!tab) return 0;
  const row = scroller.getBoundingClientRect();
  const t = tab.getBoundingClientRect();
  const by = Math.max(row.left - t.left, t.right - row.right);
  return by > 0.5 ? by : 0;
}

/** How long the tabs library eases toward a newly chosen tab; the row is checked again once it has ended. */
const SETTLE_MS = 450;
/** A scroll with no scroll event for this long has come to rest. */
const SCROLL_REST_MS = 120;
/** How long after a tab is chosen, or the row changes size, the library may still be easing. */
const EASING_WINDOW_MS = 1000;

/**
 * Keeps the selected tab in view: when it is chosen, and whenever the row or a
 * tab changes size afterwards (the scroll buttons appearing, a label's count
 * arriving, the window narrowing). The tabs library scrolls to a newly chosen
 * tab itself, easing toward where the tab stood when it was chosen; the row
 * is checked again once that has ended. A person who scrolls the row away
 * from the selected tab (to reach another) is left alone until the row shows
 * the selected tab again or another is chosen.
 */
export function keepSelectedTabInView(scroller: HTMLElement): () => void {
  let keep = true;
  let person = false;
  let out = selectedTabOutBy(scroller);
  const bring = () => {
    if (keep) bringSelectedTabIntoView(scroller);
  };
  let frame = requestAnimationFrame(bring);
  const settle = window.setTimeout(bring, SETTLE_MS);
  // A scroll is a person's when they began it (a wheel, a touch, a press on the row or its scroll
  // buttons, a key); the library's own easing may run late, toward where the tab stood earlier.
  const row = scroller.parentElement ?? scroller;
  const touched = () => {
    person = true;
  };
  const inputs = ['wheel', 'touchstart', 'pointerdown', 'keydown'] as const;
  for (const type of inputs) row.addEventListener(type, touched, { passive: true });
  // The library's easing toward a tab may end after the row changed size, where the tab stood
  // before: a scroll that comes to rest soon after the tab was chosen or the row changed size is
  // checked again. Later scrolls (a page's own, a test's) are left as they are.
  let rest = 0;
  let changedAt = performance.now();
  const scrolled = () => {
    const now = selectedTabOutBy(scroller);
    if (now === 0) keep = true;
    else if (person && now > out + 0.5) keep = false;
    out = now;
    window.clearTimeout(rest);
    if (keep && now > 0 && performance.now() - changedAt < EASING_WINDOW_MS) rest = window.setTimeout(bring, SCROLL_REST_MS);
  };
  scroller.addEventListener('scroll', scrolled, { passive: true });
  const resized =
    typeof ResizeObserver === 'undefined'
      ? null
      : new ResizeObserver(() => {
          changedAt = performance.now();
          out = selectedTabOutBy(scroller);
          cancelAnimationFrame(frame);
          frame = requestAnimationFrame(bring);
        });
  resized?.observe(scroller);
  for (const tab of scroller.querySelectorAll('[role="tab"]')) resized?.observe(tab);
  return () => {
    cancelAnimationFrame(frame);
    window.clearTimeout(settle);
    window.clearTimeout(rest);
    for (const type of inputs) row.removeEventListener(type, touched);
    scroller.removeEventListener('scroll', scrolled);
    resized?.disconnect();
  };
}

function useSelectedTabInView(root: RefObject<HTMLDivElement | null>, value: unknown) {
  useEffect(() => {
    const scroller = root.current?.querySelector<HTMLElement>('.MuiTabs-scroller');
    return scroller ? keepSelectedTabInView(scroller) : undefined;
  }, [root, value]);
}

/** A row of tabs around a page's own `Tab` elements, scrolling on a narrow window. */
export function TabStrip<T extends string | number>({ value, onChange, sx, children }: { value: T; onChange: (tab: T) => void; sx?: TabsProps['sx']; children: ReactNode }) {
  const root = useRef<HTMLDivElement>(null);
  useSelectedTabInView(root, value);
  return (
    // The row never grows past its container, so it scrolls instead of running off the page.
    <Tabs ref={root} value={value} onChange={(_, v: T) => onChange(v)} {...SCROLLING_TABS} sx={[{ minWidth: 0, maxWidth: '100%' }, ...(Array.isArray(sx) ? sx : [sx])]}>
      {children}
    </Tabs>
  );
}

export function TabRow<T extends string | number>({ value, tabs, onChange, sx }: { value: T; tabs: TabEntry<T>[]; onChange: (tab: T) => void; sx?: TabsProps['sx'] }) {
  return (
    <TabStrip value={value} onChange={onChange} sx={sx}>
      {tabs.map((t) => (
        <Tab key={String(t.value)} value={t.value} label={t.label} icon={t.icon} iconPosition="start" sx={{ minHeight: 48 }} data-testid={t.testId} />
      ))}
    </TabStrip>
  );
}

export function PageTabs({ value, labels, onChange }: { value: number; labels: string[]; onChange: (tab: number) => void }) {
  return (
    <Card variant="outlined">
      <TabRow value={value} tabs={labels.map((label, i) => ({ value: i, label }))} onChange={onChange} />
    </Card>
  );
}
