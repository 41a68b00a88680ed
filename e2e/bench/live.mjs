// What the page keeps alive between rounds: the listeners on the window and
// the document, pending timers and intervals, observers still watching an
// element, object URLs not revoked, the elements in the document and the
// style rules. Installed once (navigation within the app keeps it); a count
// that grows round by round names what an unmounted page left behind.
const WATCH = `
  const w = window;
  if (w.__keptAlive) return;
  const listeners = new Map();
  const keyOf = (target, type, options) => [target === window ? "window" : "document", type, typeof options === "object" ? !!options?.capture : !!options].join(" ");
  const add = EventTarget.prototype.addEventListener, remove = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function (type, fn, options) {
    if (fn && (this === window || this === document)) {
      const key = keyOf(this, type, options);
      if (!listeners.has(key)) listeners.set(key, new Set());
      listeners.get(key).add(fn);
    }
    return add.call(this, type, fn, options);
  };
  EventTarget.prototype.removeEventListener = function (type, fn, options) {
    if (fn && (this === window || this === document)) listeners.get(keyOf(this, type, options))?.delete(fn);
    return remove.call(this, type, fn, options);
  };
  const timers = new Set(), intervals = new Set();
  const [setT, clearT, setI, clearI] = [w.setTimeout, w.clearTimeout, w.setInterval, w.clearInterval];
  w.setTimeout = function (fn, ms, ...rest) {
    const id = setT.call(w, (...a) => { timers.delete(id); if (typeof fn === "function") fn(...a); }, ms, ...rest);
    timers.add(id);
    return id;
  };
  w.clearTimeout = (id) => { timers.delete(id); return clearT.call(w, id); };
  w.setInterval = (...a) => { const id = setI.apply(w, a); intervals.add(id); return id; };
  w.clearInterval = (id) => { intervals.delete(id); return clearI.call(w, id); };
  const watching = new Map();
  for (const kind of ["ResizeObserver", "MutationObserver", "IntersectionObserver"]) {
    const p = w[kind]?.prototype;
    if (!p) continue;
    const [observe, disconnect, unobserve] = [p.observe, p.disconnect, p.unobserve];
    p.observe = function (target, ...a) {
      if (!watching.has(this)) watching.set(this, { kind, targets: new Set() });
      watching.get(this).targets.add(target);
      return observe.call(this, target, ...a);
    };
    p.disconnect = function () { watching.delete(this); return disconnect.call(this); };
    if (unobserve) p.unobserve = function (target) {
      const o = watching.get(this);
      if (o && o.targets.delete(target) && !o.targets.size) watching.delete(this);
      return unobserve.call(this, target);
    };
  }
  const urls = new Set();
  const [createUrl, revokeUrl] = [URL.createObjectURL, URL.revokeObjectURL];
  URL.createObjectURL = (blob) => { const u = createUrl(blob); urls.add(u); return u; };
  URL.revokeObjectURL = (u) => { urls.delete(u); return revokeUrl(u); };
  w.__keptAlive = () => {
    const observers = {};
    for (const o of watching.values()) {
      const kind = o.kind + ([...o.targets].every((t) => !t.isConnected) ? " on removed elements" : "");
      observers[kind] = (observers[kind] ?? 0) + 1;
    }
    let rules = 0;
    for (const sheet of document.styleSheets) { try { rules += sheet.cssRules.length; } catch { /* another origin */ } }
    return {
      listeners: [...listeners.values()].reduce((n, s) => n + s.size, 0), timers: timers.size, intervals: intervals.size,
      observers, objectUrls: urls.size, elements: document.getElementsByTagName("*").length, styleRules: rules,
    };
  };
`;

export const watchKeptAlive = (app) => app.script(WATCH);

export const keptAlive = (app) => app.script("return window.__keptAlive()");

/** One line of the counts, e.g. for a round's row. */
export function keptAliveText(k) {
  const observers = Object.entries(k.observers).map(([kind, n]) => `${n} ${kind}`).join(", ") || "no observers";
  return `${k.listeners} listeners, ${k.timers} timers, ${k.intervals} intervals, ${observers}, ${k.objectUrls} object URLs, ${k.elements} elements, ${k.styleRules} style rules`;
}
