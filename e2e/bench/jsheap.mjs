// The JavaScript heap's own size, from the engine's log of its collections:
// with JSC_logGC=1 in the program's environment, the web process writes a
// line at the start and at the end of every collection to the program's
// standard error, the end line with the heap's size after it. Kept here: the
// size after each full collection, per engine instance (the page's own is
// by far the largest). What a round leaves in the JavaScript heap
// shows as a size after full collections that climbs round by round;
// memory that grows while it stays level is held outside the heap.

export const JS_HEAP_ENV = { JSC_logGC: "1" };

const START = /GC<(0x[0-9a-f]+)>: START \S+ \d+kb => (\w+)/;
const END = /GC<(0x[0-9a-f]+)>: .*=> (\d+)kb, p=/;

/** Reads the log lines of `stream`; `latest()` is the page's heap after its latest full collection ({ kb, at } or null). */
export function watchJsHeap(stream) {
  const kinds = new Map();
  const fulls = new Map();
  let rest = "";
  const read = (line) => {
    const start = START.exec(line);
    if (start) kinds.set(start[1], start[2]);
    const end = END.exec(line);
    if (!end || kinds.get(end[1]) !== "FullCollection") return;
    if (!fulls.has(end[1])) fulls.set(end[1], []);
    fulls.get(end[1]).push({ kb: Number(end[2]), at: Date.now() });
  };
  stream.on("data", (d) => {
    const lines = (rest + d).split("\n");
    rest = lines.pop();
    lines.forEach(read);
  });
  return {
    latest() {
      const last = [...fulls.values()].map((list) => list.at(-1));
      return last.reduce((a, b) => (!a || b.kb > a.kb ? b : a), null);
    },
  };
}

/** One figure of a row: the heap after the latest full collection and how long before `now` it ran. */
export function jsHeapText(full, now) {
  return full ? `JS heap ${String(full.kb).padStart(6)} kB after its last full collection ${((now - full.at) / 1000).toFixed(0)} s before` : "no full collection yet";
}
