import { useEffect, useState } from 'react';

const CHECK_EVERY_MS = 5000;

/** The browser's online flag, from its events and a check every 5 s. */
export function useOnlineFlag(): boolean {
  const [online, setOnline] = useState(() => navigator.onLine);
  useEffect(() => {
    const up = () => setOnline(true);
    const down = () => setOnline(false);
    window.addEventListener('online', up);
    window.addEventListener('offline', down);
    const timer = setInterval(() => setOnline(navigator.onLine), CHECK_EVERY_MS);
    return () => {
      window.removeEventListener('online', up);
      window.removeEventListener('offline', down);
      clearInterval(timer);
    };
  }, []);
  return online;
}
