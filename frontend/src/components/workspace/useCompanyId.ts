import { useAuth } from '@/app/auth';

/** The signed-in user's company id (its public metadata's companyId), or null. */
export function useCompanyId(): string | null {
  const { user } = useAuth();
  const id = (user?.publicMetadata as { companyId?: unknown } | undefined)?.companyId;
  return typeof id === 'string' && id !== '' ? id : null;
}
