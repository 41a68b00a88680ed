import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { useAuth } from '@/platform/session';

/** "/" only sends the user on, once the sign-in state is known. */
export default function RootRedirect() {
  const { isLoaded, isSignedIn } = useAuth();
  const navigate = useNavigate();
  useEffect(() => {
    document.title = 'About';
  }, []);
  useEffect(() => {
    if (isLoaded) navigate(isSignedIn ? '/dashboard' : '/sign-in', { replace: true });
  }, [isLoaded, isSignedIn, navigate]);
  return null;
}
