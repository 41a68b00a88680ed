import { ReportsView } from '@/components/analytics/ReportsView';

export default function ReportsPage() {
  return <ReportsView />;
}
