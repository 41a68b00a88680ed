// The frame of every signed-in page: side menu, header bar, access guard.

import { Suspense, useEffect, useMemo, useState } from 'react';
import Box from '@mui/material/Box';
import Stack from '@mui/material/Stack';
import useMediaQuery from '@mui/material/useMediaQuery';
import { useTheme } from '@mui/material/styles';
import { Outlet, useLocation, useNavigate } from 'react-router';
import { LoadingScreen } from '@/platform/frame';
import { loadAdminPanel } from '@/platform/services/admin';
import { useAuth } from '@/platform/session';
import { accessValuesFromUser, ModuleAccessProvider, useCurrentModuleAccess } from '@/platform/session/access';
import { AccessGuard } from './AccessGuard';
import { filterMenuSections, titleFromPath } from './menuLogic';
import { MemberStanding, useWaitingRequestCount } from './MemberStanding';
import { MobileTopBar } from './MobileTopBar';
import { canGoBack, canGoForward, startHistory, visit } from './navigationHistory';
import { applyOrgTheme, loadOrgTheme } from './orgTheme';
import { PageHeaderBar } from './PageHeaderBar';
import { SideDrawer } from './SideDrawer';

/** Makes sure the organisation record and the membership entry exist. */
function useAdminPanelWarmUp() {
  const { isReady, companyId, isOwner } = useCurrentModuleAccess();
  useEffect(() => {
    if (!isReady || !companyId) return undefined;
    let current = true;
    loadAdminPanel().catch((err) => {
      if (current) console.error('admin panel load failed', err);
    });
    return () => {
      current = false;
    };
  }, [isReady, companyId, isOwner]);
}

function FramedContent() {
  const theme = useTheme();
  const wide = useMediaQuery(theme.breakpoints.up('md'));
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const access = useCurrentModuleAccess();
  const [history, setHistory] = useState(() => startHistory(pathname));
  useAdminPanelWarmUp();
  const waitingRequests = useWaitingRequestCount(access.isOwner, access.companyId);
  const badges = useMemo(() => ({ '/admin': waitingRequests }), [waitingRequests]);

  useEffect(() => applyOrgTheme(loadOrgTheme()), []);
  useEffect(() => setHistory((h) => visit(h, pathname)), [pathname]);

  const modulesKey = JSON.stringify(access.allowedModules ?? null);
  const sections = useMemo(
    () =>
      filterMenuSections({
        role: access.role,
        allowedModules: access.allowedModules,
        userId: access.userId,
        orgOwnerId: access.orgOwnerId,
      }),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [access.role, modulesKey, access.userId, access.orgOwnerId],
  );

  const page = (
    <AccessGuard>
      <Suspense fallback={<LoadingScreen />}>
        <Outlet />
      </Suspense>
    </AccessGuard>
  );

  return (
    <Box sx={{ display: 'flex', minHeight: '100vh', bgcolor: 'background.default' }}>
      {wide ? <SideDrawer sections={sections} badges={badges} /> : <MobileTopBar sections={sections} badges={badges} />}
      <Box component="main" sx={{ flex: 1, minWidth: 0, px: 3, pb: 5, pt: wide ? 2 : 8 }}>
        <Stack spacing={2} alignItems="center">
          {wide && (
            <PageHeaderBar
              title={titleFromPath(pathname)}
              canBack={canGoBack(history)}
              canForward={canGoForward(history)}
              onBack={() => navigate(history.stack[history.index - 1])}
              onForward={() => navigate(history.stack[history.index + 1])}
            />
          )}
          <MemberStanding />
          <Box sx={{ width: '100%', maxWidth: 1700 }}>{page}</Box>
        </Stack>
      </Box>
    </Box>
  );
}

export default function AuthenticatedLayout() {
  const { user } = useAuth();
  const seed = accessValuesFromUser(user) ?? {};
  return (
    <ModuleAccessProvider seed={seed}>
      <FramedContent />
    </ModuleAccessProvider>
  );
}
