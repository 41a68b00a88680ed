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

/**
 * Keeps the selected tab in view: when it is chosen, and whenever the row or a
 * tab changes size afterwards (the scroll buttons appearing, a label's count
 * arriving, the window narrowing). The tabs library scrolls to a newly chosen
 * tab itself, easing toward where the tab stood when it was chosen; the row
 * is checked again once that has ended. A person scrolling the row is left
 * alone.
 */
function useSelectedTabInView(root: RefObject<HTMLDivElement | null>, value: unknown) {
  useEffect(() => {
    const scroller = root.current?.querySelector<HTMLElement>('.MuiTabs-scroller');
    if (!scroller) return undefined;
    let frame = requestAnimationFrame(() => bringSelectedTabIntoView(scroller));
    const settle = window.setTimeout(() => bringSelectedTabIntoView(scroller), 450);
    const resized =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => {
            cancelAnimationFrame(frame);
            frame = requestAnimationFrame(() => bringSelectedTabIntoView(scroller));
          });
    resized?.observe(scroller);
    for (const tab of scroller.querySelectorAll('[role="tab"]')) resized?.observe(tab);
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(settle);
      resized?.disconnect();
    };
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
