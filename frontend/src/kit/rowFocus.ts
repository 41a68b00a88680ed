// Where the keyboard goes when a row's own control (an "Approve", a "Reject")
// changes the row so that the control is gone, or the row leaves the list:
// to the same control of the next row, else that row's first button, else
// the list itself, never lost to the page. Rows carry `data-row-key`; the
// list is the element the ref is put on (it takes focus with tabIndex -1).
import { useCallback, useEffect, useRef, type RefObject } from 'react';

type Place = { next: string | null; control: string | null };

const rowsOf = (list: HTMLElement) => [...list.querySelectorAll<HTMLElement>('[data-row-key]')];

/** The element of a row to focus: the control named as the one used, else its first enabled button. */
function targetIn(row: HTMLElement, control: string | null): HTMLElement | null {
  const same = control
    ? [...row.querySelectorAll<HTMLElement>('[data-testid]')].find((el) => el.dataset.testid === control && !(el as HTMLButtonElement).disabled)
    : undefined;
  return same ?? row.querySelector<HTMLElement>('button:not(:disabled), [role=button]:not([aria-disabled=true])');
}

/**
 * `mark(key, control)` before a change to the row of that key (with the
 * test id of the control used); once `rows` (the list's data) changes, the
 * focus moves on. `forget()` after a change that failed keeps the focus.
 */
export function useRowFocus<T extends HTMLElement>(list: RefObject<T | null>, rows: unknown) {
  const place = useRef<Place | null>(null);
  const mark = useCallback(
    (key: string, control: string | null = null) => {
      const el = list.current;
      if (!el) return;
      const keys = rowsOf(el).map((r) => r.dataset.rowKey ?? '');
      const at = keys.indexOf(key);
      place.current = { next: at >= 0 ? keys[at + 1] ?? null : null, control };
    },
    [list],
  );
  const forget = useCallback(() => {
    place.current = null;
  }, []);
  useEffect(() => {
    const el = list.current;
    const p = place.current;
    if (!el || !p) return;
    place.current = null;
    const row = p.next === null ? undefined : rowsOf(el).find((r) => r.dataset.rowKey === p.next);
    const target = row ? targetIn(row, p.control) : null;
    (target ?? el).focus();
  }, [list, rows]);
  return { mark, forget };
}
