// Measures the desktop program: cold start to first paint, and the IPC
// round trip of a command through the real bridge. Prints figures only.
//
//   node bench/measure.mjs [runs]      (VARKONA_BIN selects the binary)
import { openApp } from "../lib/harness.mjs";

const runs = Number(process.argv[2] ?? 5);

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(1)} ms (min ${sorted[0].toFixed(1)}, max ${sorted.at(-1).toFixed(1)})`;
}

const starts = [];
const paints = [];
let roundTrip = null;
for (let i = 0; i < runs; i++) {
  const launched = Date.now();
  const app = await openApp({ attach: true });
  try {
    await app.waitForFrontEnd();
    const t = await app.script(`
      const paint = performance.getEntriesByType("paint").find((e) => e.name === "first-contentful-paint")
        ?? performance.getEntriesByType("paint")[0];
      return { origin: performance.timeOrigin, paint: paint ? paint.startTime : null };`);
    starts.push(t.origin - launched);
    if (t.paint !== null) paints.push(t.origin + t.paint - launched);
    if (i === 0) {
      roundTrip = await app.script(`
        const n = 1000;
        for (let i = 0; i < 200; i++) await window.varkona.invoke("health_check", {});  // warm-up
        let t = performance.now();
        for (let i = 0; i < n; i++) await window.varkona.invoke("health_check", {});
        const sequential = (performance.now() - t) / n;
        t = performance.now();
        await Promise.all(Array.from({ length: n }, () => window.varkona.invoke("health_check", {})));
        const parallel = performance.now() - t;
        const big = "x".repeat(1 << 20);
        t = performance.now();
        const echo = await window.varkona.invoke("no_such_command", { big }).catch((e) => e);
        const megabyte = performance.now() - t;
        return { sequential, parallel, megabyte, echo: typeof echo };`);
    }
  } finally {
    await app.close();
  }
}

console.log(`runs: ${runs}`);
console.log(`process start to page start: ${stats(starts)}`);
if (paints.length) console.log(`cold start to first paint: ${stats(paints)}`);
console.log(`IPC round trip (health_check, sequential): ${roundTrip.sequential.toFixed(3)} ms per call`);
console.log(`IPC 1000 calls in parallel: ${roundTrip.parallel.toFixed(1)} ms in all`);
console.log(`IPC call with a 1 MB argument (rejected as unknown): ${roundTrip.megabyte.toFixed(1)} ms`);
