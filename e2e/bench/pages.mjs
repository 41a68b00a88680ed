// Web-process memory over rounds through every signed-in page (five by
// default): each round opens every route in turn and waits for its page to
// settle; the web process's memory is read after each round, back on the
// dashboard, after a pause for the engine to let go of what it no longer
// holds, as the median of several reads a second apart (the engine collects
// garbage on its own timers; a single read catches it before or after).
// A page that keeps what it made grows round by round; one that does not
// stays level. In the first round each page, once settled, is left idle for
// a while and then the CPU time both processes (the program and its web
// process) spend over a few further windows is read (their median), with
// the animations still running at the end: a page that keeps animating or redrawing shows there;
// the CPU is read again after 30 s idle, for what only starts (or only
// stops) later, beside the load average of that moment and the number of
// timer, interval and animation-frame callbacks the page ran per second over
// those windows: a page whose callbacks per second rise with the load (a
// timer catching up, a redraw loop) shows there, and BENCH_BUSY=n keeps n
// processes spinning on the machine during the first round to see it on a
// quiet one. The pages show a shop's records: `count` (10,000 by default)
// differing records in every listed collection and 1,000 members, seeded
// before the first round (0 seeds nothing). Prints figures only.
//
//   node bench/pages.mjs [rounds] [routes] [count]      (routes: a comma list, e.g. /cashier, or "all"; VARKONA_BIN selects the binary;
//                                                        BENCH_MEMORY_ONLY=1 reads memory only, BENCH_KEPT_ALIVE=1 counts what the page keeps alive,
//                                                        BENCH_JS_HEAP=1 reads the JavaScript heap's size from the engine's log,
//                                                        BENCH_BUSY=n keeps n spinning processes beside the first round)
import { spawn } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { loadavg } from "node:os";
import { openApp } from "../lib/harness.mjs";
import { go, signUpOwner } from "../pages/people.mjs";
import { median } from "./frames.mjs";
import { memoryByKind } from "./regions.mjs";
import { keptAlive, keptAliveText, watchKeptAlive } from "./live.mjs";
import { JS_HEAP_ENV, jsHeapText, watchJsHeap } from "./jsheap.mjs";
import { seedShop } from "./seed.mjs";

const rounds = Math.max(2, Number(process.argv[2] ?? 5));
const MEMORY_READS = 5;
const SETTLE_MS = 5000;
const LATER_MS = 30_000;
const count = Number(process.argv[4] ?? 10_000);
const MEMBERS = 1000;
// BENCH_MEMORY_ONLY=1 leaves out the idle CPU reads (a quicker look at what grows).
const memoryOnly = process.env.BENCH_MEMORY_ONLY === "1";
// BENCH_KEPT_ALIVE=1 also counts what the page keeps alive after each round (its wrappers live in the page, so the
// memory figures of such a run are not those of the page alone).
const countKept = process.env.BENCH_KEPT_ALIVE === "1";
// BENCH_JS_HEAP=1 has the engine log its collections, for the JavaScript heap's own size beside the process's memory.
const readJsHeap = process.env.BENCH_JS_HEAP === "1";
// BENCH_BUSY=n: n processes spinning on the machine while the first round reads the idle CPU.
const busy = Math.max(0, Number(process.env.BENCH_BUSY ?? 0));
const IDLE_WINDOW_MS = 3000;
const IDLE_WINDOWS = 3;
const TICK = 100; // clock ticks per second in /proc/<pid>/stat
const ROUTES = [
  "/dashboard", "/pos", "/cashier", "/finance", "/currency", "/audit", "/inventory", "/procurement", "/hr",
  "/payroll", "/school", "/tasks", "/crm", "/it", "/helpdesk", "/reports", "/admin", "/profile", "/settings",
  "/logs", "/notifications", "/info", "/about", "/docs",
].filter((r) => !process.argv[3] || process.argv[3] === "all" || process.argv[3].split(",").includes(r));
const owner = { firstName: "Bench", lastName: "Pages", email: "bench@pages.example", username: "pages", password: "s3cret-pass", company: "Bench Pages" };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function webProcessOf(pid) {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (parent === pid && readFileSync(`/proc/${entry}/comm`, "utf8").startsWith("WebKitWebProces")) return Number(entry);
    } catch {
      /* gone */
    }
  }
  return null;
}

function memory(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  const kb = (field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(text)[1]);
  return { pss: kb("Pss"), anonymous: kb("Anonymous") };
}

/** The median of several reads a second apart, with their spread. */
async function steadyMemory(pid) {
  const reads = [];
  for (let i = 0; i < MEMORY_READS; i++) {
    if (i) await sleep(1000);
    reads.push(memory(pid));
  }
  const pss = reads.map((r) => r.pss);
  return { pss: median(pss), anonymous: median(reads.map((r) => r.anonymous)), spread: Math.max(...pss) - Math.min(...pss), kinds: memoryByKind(pid) };
}

function cpuTicks(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8");
  const rest = fields.slice(fields.lastIndexOf(")") + 2).split(" ");
  return Number(rest[11]) + Number(rest[12]);
}

/** Per cent of one core each process used over one idle window. */
async function cpuOver(pids) {
  const before = pids.map(cpuTicks);
  const t = Date.now();
  await sleep(IDLE_WINDOW_MS);
  const seconds = (Date.now() - t) / 1000;
  return pids.map((p, i) => ((cpuTicks(p) - before[i]) / TICK / seconds) * 100);
}

/**
 * Per cent of one core each process used while idle: the median of a few
 * windows in a row (one window counts whole clock ticks of a busy machine,
 * and catches one collection or one late timer as if it were the rule).
 */
async function idleCpu(pids) {
  const windows = [];
  for (let i = 0; i < IDLE_WINDOWS; i++) windows.push(await cpuOver(pids));
  return pids.map((_, p) => median(windows.map((w) => w[p])));
}

/**
 * Counts, in the page, every timer, interval and animation-frame callback it
 * runs from now on (those set from now on: the pages set theirs as they open).
 */
async function watchCallbacks(app) {
  await app.script(`
    if (window.__benchCallbacks !== undefined) return;
    window.__benchCallbacks = 0;
    const counted = (f) => (typeof f === 'function' ? function (...a) { window.__benchCallbacks += 1; return f.apply(this, a); } : f);
    for (const name of ['setTimeout', 'setInterval']) {
      const own = window[name];
      window[name] = function (f, ...rest) { return own.call(window, counted(f), ...rest); };
    }
    const frame = window.requestAnimationFrame;
    window.requestAnimationFrame = (f) => frame.call(window, counted(f));`);
}
const callbacks = (app) => app.script("return window.__benchCallbacks ?? 0");

/**
 * Opens every route and waits until its page shows something other than a
 * spinner; with `pids`, leaves each page idle and returns its CPU figures.
 */
async function round(app, pids = null) {
  const idle = [];
  for (const path of ROUTES) {
    await go(app, path);
    await app.session.wait(
      () => app.script("return !!document.querySelector('main, [role=main], h1, h4') && !document.querySelector('.MuiCircularProgress-root')"),
      30_000,
      `${path} settled`,
    ).catch(() => {}); // a page that keeps a spinner (a live list) still counts as visited
    if (pids) {
      const since = Date.now();
      await sleep(SETTLE_MS);
      const [ui, web] = await idleCpu(pids);
      await sleep(Math.max(0, LATER_MS - (Date.now() - since)));
      const [calls, t] = [await callbacks(app), Date.now()];
      const [uiLater, webLater] = await idleCpu(pids);
      const perSecond = ((await callbacks(app)) - calls) / ((Date.now() - t) / 1000);
      const load = loadavg()[0];
      const running = await app.script(
        "return document.getAnimations().filter((a) => a.playState === 'running').map((a) => (a.animationName || a.transitionProperty || 'script') + (a.effect?.getComputedTiming?.().iterations === Infinity ? ' (endless)' : ''))",
      );
      idle.push({ path, ui, web, uiLater, webLater, running, perSecond, load });
    }
  }
  await go(app, "/dashboard");
  await sleep(SETTLE_MS);
  return idle;
}

/** Where the rounds differ: the kinds of mapping whose PSS moved by a megabyte or more from the first round to the last. */
function printKinds(rounds) {
  const [first, last] = [rounds[0].kinds, rounds.at(-1).kinds];
  const pssOf = (kinds, k) => kinds.get(k)?.pss ?? 0;
  const moved = [...new Set([...first.keys(), ...last.keys()])]
    .filter((k) => Math.abs(pssOf(last, k) - pssOf(first, k)) >= 1024)
    .sort((a, b) => pssOf(last, b) - pssOf(first, b) - (pssOf(last, a) - pssOf(first, a)));
  console.log(`web process PSS by kind of mapping after each round (kB), where round ${rounds.length} differs from round 1 by 1 MB or more:`);
  for (const k of moved) console.log(`  ${k.padEnd(40)} ${rounds.map((r) => String(pssOf(r.kinds, k)).padStart(7)).join(" ")}`);
}

function printIdle(idle) {
  console.log(`idle CPU per page (% of one core, median of ${IDLE_WINDOWS} windows of ${IDLE_WINDOW_MS / 1000} s from ${SETTLE_MS / 1000} s and from ${LATER_MS / 1000} s idle): program / web process,` +
    ` the page's callbacks per second over the later windows and the 1-minute load then${busy ? ` (${busy} spinning processes beside)` : ""}`);
  for (const { path, ui, web, uiLater, webLater, running, perSecond, load } of idle) {
    const still = running.length ? `   still running: ${running.join(", ")}` : "";
    const pair = (a, b) => `${a.toFixed(1).padStart(5)} % ${b.toFixed(1).padStart(6)} %`;
    console.log(`  ${path.padEnd(16)} after 5 s ${pair(ui, web)}   after 30 s ${pair(uiLater, webLater)}   ${perSecond.toFixed(1).padStart(6)} callbacks/s   load ${load.toFixed(2)}${still}`);
  }
  const worst = (key) => idle.reduce((a, b) => (b[key] > a[key] ? b : a));
  const [ui, web, webLater] = [worst("ui"), worst("web"), worst("webLater")];
  console.log(`worst idle CPU: program ${ui.ui.toFixed(1)} % on ${ui.path}, web process ${web.web.toFixed(1)} % on ${web.path} after 5 s, ${webLater.webLater.toFixed(1)} % on ${webLater.path} after 30 s`);
}

const app = await openApp({ attach: true, env: readJsHeap ? JS_HEAP_ENV : {} });
const jsHeap = readJsHeap ? watchJsHeap(app.program.stderr) : null;
try {
  await app.waitForFrontEnd();
  await signUpOwner(app, owner);
  if (count > 0) {
    const t0 = performance.now();
    const filled = await seedShop(app, count, MEMBERS);
    console.log(`seeded ${count} records in each of ${filled} collections and ${MEMBERS} members in ${((performance.now() - t0) / 1000).toFixed(0)} s`);
  }
  const web = webProcessOf(app.program.pid);
  if (!web) throw new Error("no web process found");
  await sleep(SETTLE_MS);
  if (!memoryOnly) await watchCallbacks(app);
  if (countKept) await watchKeptAlive(app);
  const kept = () => (countKept ? keptAlive(app) : null);
  const heapNow = () => (jsHeap ? { full: jsHeap.latest(), now: Date.now() } : null);
  const figures = [{ label: "signed in, dashboard", ...(await steadyMemory(web)), kept: await kept(), heap: heapNow() }];
  let idle = [];
  for (let i = 1; i <= rounds; i++) {
    const spinners = i === 1 && !memoryOnly ? Array.from({ length: busy }, () => spawn(process.execPath, ["-e", "for (;;) {}"], { stdio: "ignore" })) : [];
    const measured = await round(app, i === 1 && !memoryOnly ? [app.program.pid, web] : null).finally(() => spinners.forEach((c) => c.kill()));
    if (i === 1) idle = measured;
    figures.push({ label: `after round ${i} through ${ROUTES.length} pages`, ...(await steadyMemory(web)), kept: await kept(), heap: heapNow() });
  }
  console.log(`web process memory, median of ${MEMORY_READS} reads a second apart (spread of the PSS reads):`);
  for (const f of figures) console.log(`${f.label.padEnd(36)} PSS ${String(f.pss).padStart(7)} kB, anonymous ${String(f.anonymous).padStart(7)} kB (spread ${f.spread} kB)`);
  const first = figures[1];
  for (const f of figures.slice(2)) {
    console.log(`${f.label} / round 1: PSS ${(f.pss / first.pss).toFixed(2)}x, anonymous ${(f.anonymous / first.anonymous).toFixed(2)}x`);
  }
  const later = figures.slice(2);
  console.log(`rounds 2 to ${rounds} / round 1, median: PSS ${median(later.map((f) => f.pss / first.pss)).toFixed(2)}x, anonymous ${median(later.map((f) => f.anonymous / first.anonymous)).toFixed(2)}x   (load ${loadavg().map((l) => l.toFixed(2)).join(" ")})`);
  printKinds(figures.slice(1));
  if (jsHeap) {
    console.log("the JavaScript heap, from the engine's log of its collections:");
    for (const f of figures) console.log(`  ${f.label.padEnd(36)} ${jsHeapText(f.heap.full, f.heap.now)}`);
  }
  if (countKept) {
    console.log("what the page keeps alive, on the dashboard:");
    for (const f of figures) console.log(`  ${f.label.padEnd(36)} ${keptAliveText(f.kept)}`);
  }
  if (!memoryOnly) printIdle(idle);
} finally {
  await app.close();
}
