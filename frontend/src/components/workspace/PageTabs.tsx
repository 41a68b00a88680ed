// A page's row of tabs on its own card, scrolling on narrow windows.
import Card from '@mui/material/Card';
import Tab from '@mui/material/Tab';
import Tabs from '@mui/material/Tabs';

export function PageTabs({ value, labels, onChange }: { value: number; labels: string[]; onChange: (tab: number) => void }) {
  return (
    <Card variant="outlined">
      <Tabs value={value} onChange={(_, v: number) => onChange(v)} variant="scrollable" allowScrollButtonsMobile>
        {labels.map((label) => (
          <Tab key={label} label={label} />
        ))}
      </Tabs>
    </Card>
  );
}
