import { Suspense, useEffect } from 'react';
import { Outlet, useLocation } from 'react-router';
import { LoadingScreen } from '@/platform/frame';
import { useWindowHistoryKeys } from './useWindowHistoryKeys';

/** Every route renders here; the root route alone carries another title. */
export default function RootLayout() {
  const { pathname } = useLocation();
  useWindowHistoryKeys();
  useEffect(() => {
    if (pathname !== '/') document.title = 'Varkona';
  }, [pathname]);
  return (
    <Suspense fallback={<LoadingScreen />}>
      <Outlet />
    </Suspense>
  );
}
