// The school page: the level context around the frame and its five tabs.

import { startTransition, useState } from 'react';
import ClassIcon from '@mui/icons-material/Class';
import DashboardIcon from '@mui/icons-material/SpaceDashboard';
import GroupsIcon from '@mui/icons-material/Groups';
import LayersIcon from '@mui/icons-material/Layers';
import PaymentsIcon from '@mui/icons-material/Payments';
import SchoolIcon from '@mui/icons-material/School';
import SettingsIcon from '@mui/icons-material/Settings';
import { ClassesTab } from './ClassesTab';
import { DashboardTab } from './DashboardTab';
import { FeePaymentsTab } from './FeePaymentsTab';
import { SchoolLevelProvider, useSchoolLevel } from './SchoolLevelContext';
import { SettingsTab } from './SettingsTab';
import { StudentsTab } from './StudentsTab';
import { ModuleFrame, type FrameTab } from '@/kit';

type TabId = 'dashboard' | 'students' | 'classes' | 'fees' | 'settings';

const TABS: FrameTab<TabId>[] = [
  { id: 'dashboard', label: 'Dashboard', icon: <DashboardIcon fontSize="small" /> },
  { id: 'students', label: 'Students', icon: <GroupsIcon fontSize="small" /> },
  { id: 'classes', label: 'Classes', icon: <ClassIcon fontSize="small" /> },
  { id: 'fees', label: 'Fee payments', icon: <PaymentsIcon fontSize="small" /> },
  { id: 'settings', label: 'Settings', icon: <SettingsIcon fontSize="small" /> },
];

export function levelsStat(count: number, title: string): string {
  if (count === 3) return 'Primary · High school · Tertiary';
  if (count === 1) return title;
  return `${count} levels`;
}

function SchoolBody() {
  const { institutionTitle, enabledLevels } = useSchoolLevel();
  const [tab, setTab] = useState<TabId>('dashboard');
  return (
    <ModuleFrame
      heroIcon={<SchoolIcon />}
      overline="Education"
      title={institutionTitle}
      subtitle="Manage primary, high school, and tertiary streams — students, classes, term fees, and cashier payments."
      stats={[
        { icon: <LayersIcon />, label: 'Levels', value: levelsStat(enabledLevels.length, institutionTitle) },
        { icon: <GroupsIcon />, label: 'Students', value: 'Directory' },
        { icon: <ClassIcon />, label: 'Classes', value: 'Programmes' },
        { icon: <PaymentsIcon />, label: 'Fees', value: 'Payments' },
      ]}
      tabs={TABS}
      tab={tab}
      // A tab mounts as a transition, in slices that leave the window free to paint.
      onTab={(t) => startTransition(() => setTab(t))}
    >
      {tab === 'dashboard' && <DashboardTab />}
      {tab === 'students' && <StudentsTab />}
      {tab === 'classes' && <ClassesTab />}
      {tab === 'fees' && <FeePaymentsTab />}
      {tab === 'settings' && <SettingsTab />}
    </ModuleFrame>
  );
}

export function SchoolPage() {
  return (
    <SchoolLevelProvider>
      <SchoolBody />
    </SchoolLevelProvider>
  );
}
