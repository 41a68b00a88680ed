// The front end's root: the sign-in context around the platform's frame
// (style cache, theme, baseline styles) around the router.

import { createBrowserRouter, RouterProvider } from 'react-router';
import { AppFrame } from '@/platform/frame';
import { AuthProvider } from '@/platform/session';
import { ROUTES } from './routeTable';

const router = createBrowserRouter(ROUTES);

export default function App() {
  return (
    <AuthProvider>
      <AppFrame>
        <RouterProvider router={router} />
      </AppFrame>
    </AuthProvider>
  );
}
