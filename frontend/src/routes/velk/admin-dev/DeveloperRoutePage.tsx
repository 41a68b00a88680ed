// The override editor's page module. The shipped route table does not serve
// it: /admin/dev falls through to the not-found page.
import { DeveloperPage } from '@/components/overrides/DeveloperPage';

export default function DeveloperRoutePage() {
  return <DeveloperPage />;
}
