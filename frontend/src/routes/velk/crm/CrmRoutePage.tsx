import { CrmPage } from '@/components/crm/CrmPage';

export default function CrmRoutePage() {
  return <CrmPage />;
}
