// Start-up beside a bare WebKitGTK window: the app and a window of the same
// engine showing a small page (bare-window.c, built here with gcc) are each
// started cold; printed are first paint, the web process's memory (PSS), an
// IPC round trip and the idle CPU of both processes, with the app's ratios.
//
//   node bench/startup.mjs [runs]      (VARKONA_BIN selects the binary)
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { display, makeSandbox, openApp } from "../lib/harness.mjs";

const runs = Number(process.argv[2] ?? 3);
const here = dirname(fileURLToPath(import.meta.url));
const IDLE_MS = 5000;
const TICK = 100; // clock ticks per second on Linux

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function children(pid) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[1]) === pid) found.push(Number(entry));
    } catch {
      /* gone */
    }
  }
  return found;
}

const commOf = (pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim();

function webProcessOf(pid) {
  return children(pid).find((c) => {
    try {
      return commOf(c).startsWith("WebKitWebProces");
    } catch {
      return false;
    }
  });
}

function pssKb(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  return Number(/^Pss:\s+(\d+) kB/m.exec(text)[1]);
}

function cpuTicks(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return Number(fields[11]) + Number(fields[12]);
}

/** Per cent of one core each process used over the idle window. */
async function idleCpu(pids) {
  const before = pids.map(cpuTicks);
  const t = Date.now();
  await sleep(IDLE_MS);
  const seconds = (Date.now() - t) / 1000;
  return pids.map((p, i) => ((cpuTicks(p) - before[i]) / TICK / seconds) * 100);
}

async function waitFor(check, ms, what) {
  const deadline = Date.now() + ms;
  while (Date.now() < deadline) {
    const v = check();
    if (v) return v;
    await sleep(50);
  }
  throw new Error(`timed out: ${what}`);
}

function buildBare() {
  const dir = mkdtempSync(join(tmpdir(), "varkona-bare-"));
  const bin = join(dir, "bare-window");
  const flags = execFileSync("pkg-config", ["--cflags", "--libs", "webkit2gtk-4.1"], { encoding: "utf8" }).trim().split(/\s+/);
  execFileSync("gcc", ["-O2", "-o", bin, join(here, "bare-window.c"), ...flags]);
  return { bin, dir };
}

async function bareRun(bin, env) {
  const launched = Date.now();
  const child = spawn(bin, [], { env, stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  child.stdout.on("data", (d) => (out += d));
  child.stderr.on("data", () => {});
  try {
    const line = await waitFor(() => out.includes("\n") && out, 60_000, "bare window probe");
    const probe = JSON.parse(line.trim());
    if (probe.error) throw new Error(probe.error);
    const web = await waitFor(() => webProcessOf(child.pid), 10_000, "bare web process");
    const [ui, webCpu] = await idleCpu([child.pid, web]);
    return {
      firstPaint: probe.origin + probe.paint - launched,
      navToPaint: probe.paint,
      pss: pssKb(web),
      ipc: probe.ipc,
      idle: [ui, webCpu],
    };
  } finally {
    child.kill("SIGTERM");
  }
}

async function appRun() {
  const launched = Date.now();
  const app = await openApp({ attach: true });
  try {
    await app.waitForFrontEnd();
    await app.session.wait(() => app.script("return document.body.innerText.includes('Pick up where you left off')"), 30_000);
    const t = await app.script(`
      const paint = performance.getEntriesByType("paint");
      const fcp = paint.find((e) => e.name === "first-contentful-paint") ?? paint[0];
      for (let i = 0; i < 200; i++) await window.varkona.invoke("health_check", {});
      const n = 1000; let t = performance.now();
      for (let i = 0; i < n; i++) await window.varkona.invoke("health_check", {});
      return { origin: performance.timeOrigin, paint: fcp ? fcp.startTime : null, ipc: (performance.now() - t) / n };`);
    const pid = app.program.pid;
    const web = await waitFor(() => webProcessOf(pid), 10_000, "app web process");
    await sleep(1000);
    const [ui, webCpu] = await idleCpu([pid, web]);
    return { firstPaint: t.origin + t.paint - launched, navToPaint: t.paint, pss: pssKb(web), ipc: t.ipc, idle: [ui, webCpu] };
  } finally {
    await app.close();
  }
}

const { name: DISPLAY } = await display();
const sandbox = makeSandbox({ DISPLAY });
const { bin, dir } = buildBare();
const bare = [];
const ours = [];
try {
  for (let i = 0; i < runs; i++) {
    bare.push(await bareRun(bin, sandbox.env));
    ours.push(await appRun());
  }
} finally {
  sandbox.remove();
  rmSync(dir, { recursive: true, force: true });
}

const pick = (list, key, i) => median(list.map((r) => (i === undefined ? r[key] : r[key][i])));
const row = (label, key, unit, digits = 1) => {
  const a = pick(ours, key);
  const b = pick(bare, key);
  console.log(`${label}: app ${a.toFixed(digits)} ${unit}, bare window ${b.toFixed(digits)} ${unit}, ratio ${(a / b).toFixed(2)}x`);
};
console.log(`runs: ${runs} (medians)`);
row("launch to first paint", "firstPaint", "ms");
row("navigation start to first paint", "navToPaint", "ms");
row("web process memory (PSS)", "pss", "kB", 0);
row("IPC round trip (sequential)", "ipc", "ms", 3);
for (const [i, name] of [[0, "UI process"], [1, "web process"]]) {
  console.log(`idle CPU over ${IDLE_MS / 1000} s, ${name}: app ${pick(ours, "idle", i).toFixed(1)}% of a core, bare window ${pick(bare, "idle", i).toFixed(1)}%`);
}
