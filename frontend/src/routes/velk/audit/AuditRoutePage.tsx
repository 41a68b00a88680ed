import { AuditPage } from '@/components/audit/AuditPage';

export default function AuditRoutePage() {
  return <AuditPage />;
}
