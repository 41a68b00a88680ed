import { ItPage } from '@/components/it/ItPage';

export default function ItRoutePage() {
  return <ItPage />;
}
