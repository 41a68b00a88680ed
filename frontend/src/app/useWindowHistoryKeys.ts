// The window's back and forward gestures: Alt+Left / Alt+Right and the
// mouse's back and forward buttons step through the page history.

import { useEffect } from 'react';
import { useNavigate } from 'react-router';

const MOUSE_BACK = 3;
const MOUSE_FORWARD = 4;

export function historyStep(event: { type: string; altKey?: boolean; key?: string; button?: number; ctrlKey?: boolean; metaKey?: boolean; shiftKey?: boolean }): -1 | 1 | 0 {
  if (event.type === 'keydown') {
    if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return 0;
    if (event.key === 'ArrowLeft') return -1;
    if (event.key === 'ArrowRight') return 1;
    return 0;
  }
  if (event.type === 'mouseup') {
    if (event.button === MOUSE_BACK) return -1;
    if (event.button === MOUSE_FORWARD) return 1;
  }
  return 0;
}

export function useWindowHistoryKeys(): void {
  const navigate = useNavigate();
  useEffect(() => {
    const onEvent = (event: KeyboardEvent | MouseEvent) => {
      const step = historyStep(event);
      if (step === 0) return;
      event.preventDefault();
      void navigate(step);
    };
    window.addEventListener('keydown', onEvent);
    window.addEventListener('mouseup', onEvent);
    return () => {
      window.removeEventListener('keydown', onEvent);
      window.removeEventListener('mouseup', onEvent);
    };
  }, [navigate]);
}
