import { Profiler } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import { Clock } from './Clock';

const setHidden = (hidden: boolean) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  document.dispatchEvent(new Event('visibilitychange'));
};

describe('cashier clock', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 4, 3, 9, 15, 7, 400));
  });
  afterEach(() => {
    cleanup();
    setHidden(false);
    vi.useRealTimers();
  });

  const text = () => screen.getByTestId('cashier-clock').textContent;

  it('ticks on each whole second with hour, minute and second in two digits', () => {
    render(<Clock />);
    expect(text()).toBe('09:15:07 AM');
    act(() => vi.advanceTimersByTime(599));
    expect(text()).toBe('09:15:07 AM');
    act(() => vi.advanceTimersByTime(1));
    expect(text()).toBe('09:15:08 AM');
    act(() => vi.advanceTimersByTime(3000));
    expect(text()).toBe('09:15:11 AM');
    expect(vi.getTimerCount()).toBe(1);
  });

  it('stands still while the window is hidden and shows the time again when it comes back', () => {
    render(<Clock />);
    act(() => setHidden(true));
    expect(vi.getTimerCount()).toBe(0);
    act(() => vi.advanceTimersByTime(60_000));
    expect(text()).toBe('09:15:07 AM');
    act(() => setHidden(false));
    expect(text()).toBe('09:16:07 AM');
    expect(vi.getTimerCount()).toBe(1);
  });

  it('leaves no timer or listener behind once unmounted', () => {
    const remove = vi.spyOn(document, 'removeEventListener');
    const { unmount } = render(<Clock />);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
    expect(remove).toHaveBeenCalledWith('visibilitychange', expect.any(Function));
  });

  it('redraws itself alone on a tick: one text node changes, and React renders nothing, the clock included', () => {
    const commits = vi.fn();
    render(
      <Profiler id="page" onRender={commits}>
        <PageAround />
      </Profiler>,
    );
    const node = screen.getByTestId('cashier-clock').firstChild;
    act(() => vi.advanceTimersByTime(5000));
    expect(text()).toBe('09:15:12 AM');
    expect(screen.getByTestId('cashier-clock').firstChild).toBe(node);
    expect(pageBodies).toBe(1);
    expect(commits).toHaveBeenCalledTimes(1);
  });
});

let pageBodies = 0;
function PageAround() {
  pageBodies += 1;
  return (
    <p>
      <Clock /> · 3 payments in view
    </p>
  );
}
