// What the window benches read of the page's main thread: the longest gap
// between animation frames and, where the engine reports them, the longest
// task, over a stretch the bench marks with start and stop.

/** Median, least and most of some figures in milliseconds, as one line. */
export function stats(values) {
  const s = [...values].sort((a, b) => a - b);
  return `median ${s[Math.floor(s.length / 2)].toFixed(0)} ms (min ${s[0].toFixed(0)}, max ${s.at(-1).toFixed(0)})`;
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Starts watching the page's frames (and long tasks, where the engine reports them). */
export async function startFrames(app) {
  await app.script(`
    window.__frames?.observer?.disconnect();
    window.__frames = { gap: 0, task: null, last: performance.now(), on: true };
    const b = window.__frames;
    const frame = (t) => { if (!b.on) return; b.gap = Math.max(b.gap, t - b.last); b.last = t; requestAnimationFrame(frame); };
    requestAnimationFrame(frame);
    if ((PerformanceObserver.supportedEntryTypes ?? []).includes("longtask")) {
      b.task = 0;
      b.observer = new PerformanceObserver((l) => { for (const e of l.getEntries()) b.task = Math.max(b.task, e.duration); });
      b.observer.observe({ type: "longtask" });
    }`);
}

/**
 * Waits `settleMs` more for the page to finish what it started, then stops
 * watching and returns `{ gap, task }` (task is null where the engine does
 * not report long tasks).
 */
export async function stopFrames(app, settleMs = 1500) {
  return app.script(`
    await new Promise((r) => setTimeout(r, arguments[0]));
    const b = window.__frames; b.on = false; b.observer?.disconnect();
    return { gap: b.gap, task: b.task };`, settleMs);
}
