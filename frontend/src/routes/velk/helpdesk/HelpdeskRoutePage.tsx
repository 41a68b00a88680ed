import { HelpdeskPage } from '@/components/helpdesk/HelpdeskPage';

export default function HelpdeskRoutePage() {
  return <HelpdeskPage />;
}
