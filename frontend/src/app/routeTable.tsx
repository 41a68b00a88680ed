// Every route of the front end. Pages inside the signed-in frame are listed
// in FRAMED_ROUTES, each lazily loaded with its page.

import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { RouteObject } from 'react-router';
import { RouteErrorElement } from '@/platform/frame';
import RootLayout from './RootLayout';
import RootRedirect from './RootRedirect';

type Page = LazyExoticComponent<ComponentType>;

export const FRAMED_ROUTES: Array<[path: string, page: Page]> = [
  ['dashboard', lazy(() => import('@/routes/dashboard/DashboardPage'))],
  ['pos', lazy(() => import('@/routes/pos/PosPage'))],
  ['cashier', lazy(() => import('@/routes/cashier/CashierPage'))],
  ['finance', lazy(() => import('@/routes/finance/FinancePage'))],
  ['currency', lazy(() => import('@/routes/currency/CurrencyPage'))],
  ['audit', lazy(() => import('@/routes/velk/audit/AuditRoutePage'))],
  ['inventory', lazy(() => import('@/routes/inventory/InventoryPage'))],
  ['procurement', lazy(() => import('@/routes/procurement/ProcurementPage'))],
  ['hr', lazy(() => import('@/routes/velk/hr/HrPage'))],
  ['payroll', lazy(() => import('@/routes/velk/payroll/PayrollPage'))],
  ['school', lazy(() => import('@/routes/school/SchoolPage'))],
  ['tasks', lazy(() => import('@/routes/velk/tasks/TasksPage'))],
  ['tasks/view', lazy(() => import('@/routes/velk/tasks/TaskViewPage'))],
  ['crm', lazy(() => import('@/routes/velk/crm/CrmRoutePage'))],
  ['it', lazy(() => import('@/routes/velk/it/ItRoutePage'))],
  ['helpdesk', lazy(() => import('@/routes/velk/helpdesk/HelpdeskRoutePage'))],
  ['reports', lazy(() => import('@/routes/reports/ReportsPage'))],
  ['admin', lazy(() => import('@/routes/velk/admin/AdminPage'))],
  ['profile', lazy(() => import('@/routes/velk/profile/ProfilePage'))],
  ['settings', lazy(() => import('@/routes/velk/settings/SettingsPage'))],
  ['logs', lazy(() => import('@/routes/velk/logs/LogsPage'))],
  ['notifications', lazy(() => import('@/routes/velk/notifications/NotificationsPage'))],
];

const AuthenticatedLayout = lazy(() => import('@/routes/velk/layout/AuthenticatedLayout'));
const SignInPage = lazy(() => import('@/routes/sign-in/SignInPage'));
const SignUpPage = lazy(() => import('@/routes/sign-up/SignUpPage'));
const InfoLayout = lazy(() => import('@/routes/info/InfoLayout'));
const InfoPage = lazy(() => import('@/routes/info/InfoPage'));
const AboutPage = lazy(() => import('@/routes/about/AboutPage'));
const DocsPage = lazy(() => import('@/routes/docs/DocsPage'));
const UsersDocsPage = lazy(() => import('@/routes/docs/UsersDocsPage'));
const DeveloperDocsPage = lazy(() => import('@/routes/docs/DeveloperDocsPage'));
const NotFoundPage = lazy(() => import('@/routes/not-found/NotFoundPage'));

const element = (Component: Page) => <Component />;

export const ROUTES: RouteObject[] = [
  {
    path: '/',
    element: <RootLayout />,
    errorElement: <RouteErrorElement />,
    children: [
      { index: true, element: <RootRedirect /> },
      { path: 'sign-in/*', element: element(SignInPage) },
      { path: 'sign-up', element: element(SignUpPage) },
      { path: 'info', element: element(InfoLayout), children: [{ index: true, element: element(InfoPage) }] },
      { path: 'about', element: element(AboutPage) },
      { path: 'docs', element: element(DocsPage) },
      { path: 'docs/users', element: element(UsersDocsPage) },
      { path: 'docs/developer', element: element(DeveloperDocsPage) },
      { path: '404', element: element(NotFoundPage) },
      {
        element: element(AuthenticatedLayout),
        children: FRAMED_ROUTES.map(([path, page]) => ({ path, element: element(page) })),
      },
      { path: '*', element: element(NotFoundPage) },
    ],
  },
];
