// Start-up beside a bare WebKitGTK window: the app and a window of the same
// engine showing a small page (bare-window.c, built here with gcc) are each
// started cold; printed are first paint, the web process's memory (PSS), an
// IPC round trip and the idle CPU of both processes, with the app's ratios,
// and the app's launch to the sign-in page's own text (its first paint is the
// static splash shown while the scripts load).
// Private memory counts the engine's library pages that no other process on
// the machine has mapped at that moment, so it moves with what else runs;
// anonymous memory (heaps, JIT code, the page's own data) does not.
// Both are measured alike: each prints its own probe line once its first
// page has rendered (the app with --startup-probe), with no WebDriver session
// attached; memory and idle CPU are read there, with both windows open, and
// only then does each, one after the other, time its round trips. The runs
// alternate so that a machine's changing load falls on both.
//
//   node bench/startup.mjs [runs] [--regions]   (VARKONA_BIN selects the binary)
//
// With --regions, the first run also prints both web processes' memory by
// kind of mapping (anonymous, JIT code, malloc heap, each library, shared
// memory), largest difference first.
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { binaryPath, display, makeSandbox } from "../lib/harness.mjs";
import { memoryByKind } from "./regions.mjs";

const args = process.argv.slice(2);
const regions = args.includes("--regions");
const runs = Number(args.find((a) => /^\d+$/.test(a)) ?? 3);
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

function memoryKb(pid, field) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  return Number(new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(text)[1]);
}

function printRegions(appPid, barePid) {
  const app = memoryByKind(appPid);
  const bare = memoryByKind(barePid);
  const zero = { private: 0, pss: 0 };
  const rows = [...new Set([...app.keys(), ...bare.keys()])]
    .map((k) => ({ k, a: app.get(k) ?? zero, b: bare.get(k) ?? zero }))
    .filter((r) => Math.abs(r.a.private - r.b.private) >= 256 || Math.abs(r.a.pss - r.b.pss) >= 256)
    .sort((x, y) => y.a.private - y.b.private - (x.a.private - x.b.private));
  console.log("web process memory by kind (kB): private app / bare / difference, PSS app / bare");
  for (const { k, a, b } of rows) {
    console.log(`  ${k.padEnd(40)} ${String(a.private).padStart(7)} ${String(b.private).padStart(7)} ${String(a.private - b.private).padStart(7)}   ${String(a.pss).padStart(7)} ${String(b.pss).padStart(7)}`);
  }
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

/** Starts a window that prints its probe line; resolves once it has. */
async function startProbed(bin, args, env) {
  const launched = Date.now();
  const child = spawn(bin, args, { env, stdio: ["pipe", "pipe", "pipe"] });
  let out = "";
  child.stdout.on("data", (d) => (out += d));
  child.stderr.on("data", () => {});
  const stop = async () => {
    if (child.exitCode === null) {
      child.kill("SIGTERM");
      await new Promise((r) => child.once("exit", r));
    }
  };
  try {
    const line = await waitFor(() => out.includes("\n") && out.slice(0, out.indexOf("\n")), 60_000, `${bin} probe`);
    const probe = JSON.parse(line.trim());
    if (probe.error) throw new Error(probe.error);
    const web = await waitFor(() => webProcessOf(child.pid), 10_000, "web process");
    /** Asks for the round trips and waits for their line. */
    const roundTrip = async () => {
      const seen = out.length;
      child.stdin.write("\n");
      const next = await waitFor(() => out.indexOf("\n", seen) > 0 && out.slice(seen, out.indexOf("\n", seen)), 120_000, `${bin} round trips`);
      const r = JSON.parse(next.trim());
      if (r.error) throw new Error(r.error);
      return r.ipc;
    };
    return { pid: child.pid, web, probe, launched, stop, roundTrip };
  } catch (e) {
    await stop();
    throw e;
  }
}

/**
 * One cold start of each, the app after the bare window; memory and idle CPU
 * are read while both show their first page (so that the libraries they
 * share are split alike between them), then the round trips of each in turn.
 */
async function pairRun(bin, bareEnv, appEnv, showRegions) {
  const windows = [];
  try {
    windows.push(await startProbed(bin, [], bareEnv));
    windows.push(await startProbed(binaryPath(), ["--startup-probe"], appEnv));
    await sleep(1000);
    const idle = await idleCpu(windows.flatMap((w) => [w.pid, w.web]));
    const runs = windows.map((w, i) => ({
      firstPaint: w.probe.origin + w.probe.paint - w.launched,
      pageText: typeof w.probe.text === "number" ? w.probe.origin + w.probe.text - w.launched : null,
      navToPaint: w.probe.paint,
      pss: memoryKb(w.web, "Pss"),
      private: memoryKb(w.web, "Private_Clean") + memoryKb(w.web, "Private_Dirty"),
      anonymous: memoryKb(w.web, "Anonymous"),
      idle: [idle[2 * i], idle[2 * i + 1]],
    }));
    if (showRegions) printRegions(windows[1].web, windows[0].web);
    for (let i = 0; i < windows.length; i++) runs[i].ipc = await windows[i].roundTrip();
    return runs;
  } finally {
    for (const w of windows) await w.stop();
  }
}

const { name: DISPLAY } = await display();
const sandbox = makeSandbox({ DISPLAY });
const { bin, dir } = buildBare();
const bare = [];
const ours = [];
try {
  for (let i = 0; i < runs; i++) {
    const own = makeSandbox({ DISPLAY }); // a fresh data root and web data for every cold start
    try {
      const [b, a] = await pairRun(bin, sandbox.env, own.env, regions && i === 0);
      bare.push(b);
      ours.push(a);
    } finally {
      own.remove();
    }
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
console.log(`runs: ${runs} (medians), load average ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);
row("launch to first paint", "firstPaint", "ms");
row("navigation start to first paint", "navToPaint", "ms");
// The app's first paint is its static splash; its first page's own text comes later.
console.log(`launch to the sign-in page's own text (app): ${pick(ours, "pageText").toFixed(1)} ms, ${(pick(ours, "pageText") / pick(bare, "firstPaint")).toFixed(2)}x the bare window's first paint`);
row("web process memory (PSS)", "pss", "kB", 0);
row("web process private memory", "private", "kB", 0);
row("web process anonymous memory", "anonymous", "kB", 0);
row("IPC round trip (sequential)", "ipc", "ms", 3);
for (const [i, name] of [[0, "UI process"], [1, "web process"]]) {
  console.log(`idle CPU over ${IDLE_MS / 1000} s, ${name}: app ${pick(ours, "idle", i).toFixed(1)}% of a core, bare window ${pick(bare, "idle", i).toFixed(1)}%`);
}
