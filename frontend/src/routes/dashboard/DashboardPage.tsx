import { DashboardView } from '@/components/analytics/DashboardView';

export default function DashboardPage() {
  return <DashboardView />;
}
