// A page's row of tabs on its own card. On a narrow window the row scrolls,
// with its scroll buttons shown and the selected tab kept in view.
import type { ReactElement, ReactNode } from 'react';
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

/** A row of tabs around a page's own `Tab` elements, scrolling on a narrow window. */
export function TabStrip<T extends string | number>({ value, onChange, sx, children }: { value: T; onChange: (tab: T) => void; sx?: TabsProps['sx']; children: ReactNode }) {
  return (
    <Tabs value={value} onChange={(_, v: T) => onChange(v)} {...SCROLLING_TABS} sx={sx}>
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
