import { useEffect } from 'react';
import { useLocation } from 'react-router';

/** Scrolls to the element the address's fragment names, also after client-side navigation. */
export function useHashScroll(): void {
  const { hash } = useLocation();
  useEffect(() => {
    if (!hash) return;
    const el = document.getElementById(decodeURIComponent(hash.slice(1)));
    el?.scrollIntoView({ block: 'start' });
  }, [hash]);
}
