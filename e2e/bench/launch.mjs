// Launch and close of the window on a shop's books against the same on a
// small data root. Each run starts the app cold on one data root and times
// launch to the dashboard's headline figures (every card showing its
// number), makes a sale through the window's bridge (so that the log holds
// something unfolded) and times the close: from the window's close request
// to the process's exit. The roots take turns within each run, so that a
// machine's changing load falls on all of them; figures are medians.
//
//   node bench/launch.mjs [runs] [--fresh] [--profile]   (VARKONA_BIN, VARKONA_CMD select the binaries)
//
// The data roots are seeded once and kept in $VARKONA_LAUNCH_ROOTS (else
// varkona-launch-bench in the temporary folder), one folder a size with the
// web view's own folders beside its data root (each run's sale stays in
// it); --fresh seeds them again.
// Seeding: an owner signs up in the window and seedShop fills every list's
// collection; the shop's orders beyond that are copies of its first order,
// written through the headless runner. Each root's first launch after
// seeding is a warm-up and not counted.
//
// With --profile it then times, in fresh headless runners on each root, the
// commands the window's launch waits for (the session, then the dashboard's
// overview, which is its first read of the books) and the overview again in
// the same process, as medians of `runs` processes; and the close of `runs`
// launches of each root without a sale, when nothing is left to fold.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { openApp, RAW_KEY, repoRoot, withTimeout } from "../lib/harness.mjs";
import { commandData, signUpOwner, waitForPath } from "../pages/people.mjs";
import { copiesOf, seedShop } from "./seed.mjs";

const args = process.argv.slice(2);
const fresh = args.includes("--fresh");
const profile = args.includes("--profile");
const runs = Number(args.find((a) => /^\d+$/.test(a)) ?? 5);
const rootsDir = process.env.VARKONA_LAUNCH_ROOTS ?? join(tmpdir(), "varkona-launch-bench");
const runner = process.env.VARKONA_CMD ?? join(repoRoot, "build", "varkona-cmd");
const FIGURES_MS = 180_000;
const EXIT_MS = 300_000;

// `others` records of every other kind a list page shows, `members` users.
const SIZES = [
  { name: "one", orders: 1, others: 1, members: 1 },
  { name: "hundred", orders: 100, others: 100, members: 10 },
  { name: "shop", orders: 100_000, others: 10_000, members: 1000 },
];
const OWNER = { firstName: "Bench", lastName: "Owner", email: "owner@launch.example", username: "owner", password: "s3cret-pass", company: "Launch Bench" };

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** A size's folders: its data root and the web view's own, kept between runs. */
function dirsOf(size) {
  const root = join(rootsDir, size.name);
  const names = { home: "home", data: "xdg-data", cache: "xdg-cache", config: "xdg-config", runtime: "xdg-runtime", dataRoot: "data-root", downloads: "downloads" };
  const dirs = Object.fromEntries(Object.entries(names).map(([k, v]) => [k, join(root, v)]));
  return { root, ready: join(root, "ready.json"), ...dirs };
}

const envOf = (d) => ({
  HOME: d.home,
  XDG_DATA_HOME: d.data,
  XDG_CACHE_HOME: d.cache,
  XDG_CONFIG_HOME: d.config,
  XDG_RUNTIME_DIR: d.runtime,
  VELK_DATA_DIR: d.dataRoot,
  VARKONA_DOWNLOAD_DIR: d.downloads,
});

/** Closes the window as its close button does; resolves with the ms from the request to the process's exit. */
async function closeWindow(app) {
  const asked = Date.now();
  // Stamped when the exit is seen, not when the driver gets round to answering.
  const ended = app.exited.then((exit) => ({ exit, at: Date.now() }));
  // The window closing ends the session; the driver may answer with an error.
  await withTimeout(app.session.close(), EXIT_MS, "close the window").catch(() => {});
  const { exit, at } = await withTimeout(ended, EXIT_MS, "the program's exit");
  const ms = at - asked;
  if (exit.code !== 0) throw new Error(`the program ended with ${exit.code ?? exit.signal}`);
  return ms;
}

/**
 * Sends request lines to a headless runner on `dirs`' data root; gives its
 * reply lines, and with `timed` each call's milliseconds as well.
 */
async function runLines(dirs, lines, timed = false) {
  const child = spawn(runner, timed ? ["--time"] : [], { env: { ...process.env, LOCAL_DB_ENCRYPTION_KEY: RAW_KEY, ...envOf(dirs) }, stdio: ["pipe", "pipe", "pipe"] });
  const out = [];
  let err = "";
  child.stdout.on("data", (d) => out.push(d));
  child.stderr.on("data", (d) => (err += d));
  const done = new Promise((r) => child.once("exit", r));
  for (const line of lines) child.stdin.write(JSON.stringify(line) + "\n");
  child.stdin.end();
  const code = await done;
  if (code !== 0) throw new Error(`${runner} ended with ${code}: ${err}`);
  const replies = Buffer.concat(out).toString("utf8").trim().split("\n").map((l) => JSON.parse(l));
  if (!timed) return replies;
  const ms = [...err.matchAll(/^\S+ ([\d.]+) ms$/gm)].map((m) => Number(m[1]));
  return { replies, ms };
}

/** The shop's orders beyond the first: copies of it, differing as real orders do. */
async function extendOrders(dirs, orders) {
  const [read] = await runLines(dirs, [{ cmd: "read_collection", args: { collection: "pos_orders" } }]);
  if (!read.ok || !read.reply[0]) throw new Error(`reading the orders: ${JSON.stringify(read).slice(0, 300)}`);
  const docs = copiesOf(read.reply[0], orders, [], { paymentMethod: ["cash", "cash", "card", "paynow"], status: ["completed"] });
  const [wrote] = await runLines(dirs, [{ cmd: "write_collection", args: { collection: "pos_orders", docs } }]);
  if (!wrote.ok) throw new Error(`writing the orders: ${JSON.stringify(wrote).slice(0, 300)}`);
}

/** Seeds a size's data root from nothing; remembers an item the sales sell. */
async function seedRoot(size) {
  const dirs = dirsOf(size);
  rmSync(dirs.root, { recursive: true, force: true });
  for (const [k, d] of Object.entries(dirs)) if (k !== "ready") mkdirSync(d, { recursive: true, mode: 0o700 });
  console.log(`seeding ${size.name}: ${size.orders} orders, ${size.others} of every other record, ${size.members} members`);
  const app = await openApp({ attach: true, env: envOf(dirs) });
  let item;
  try {
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await signUpOwner(app, OWNER);
    await seedShop(app, size.others, size.members);
    [item] = await commandData(app, "read_collection", { collection: "inventory_items" });
    await closeWindow(app);
  } finally {
    await app.close();
  }
  if (size.orders > size.others) await extendOrders(dirs, size.orders);
  writeFileSync(dirs.ready, JSON.stringify({ item: { itemId: item._id, name: item.name, price: item.price } }));
}

// In the page: waits until every headline card shows a number, then gives
// the moment (ms since the epoch) and whether they were there at the first look.
const FIGURES_SHOWN = `
  const deadline = performance.now() + 30000;
  let first = true;
  while (performance.now() < deadline) {
    const cards = [...document.querySelectorAll('[data-testid="headline-cards"] [data-testid^="stat-"]')];
    if (cards.length && cards.every((c) => /\\d/.test(c.textContent)))
      return { at: performance.timeOrigin + performance.now(), already: first };
    first = false;
    await new Promise((r) => setTimeout(r, 10));
  }
  return null;`;

async function figuresShown(app) {
  const deadline = Date.now() + FIGURES_MS;
  while (Date.now() < deadline) {
    // A look during the page's own load is lost with its document: look again.
    const seen = await app.script(FIGURES_SHOWN).catch(() => null);
    if (seen) return seen;
    await sleep(10);
  }
  throw new Error("the dashboard's figures did not show");
}

/** One cold launch of a size: launch to its figures, a sale (unless `sell` is false), the close. */
async function launchRun(size, sell = true) {
  const dirs = dirsOf(size);
  const { item } = JSON.parse(readFileSync(dirs.ready, "utf8"));
  const launched = Date.now();
  const app = await openApp({ attach: true, env: envOf(dirs) });
  try {
    const seen = await figuresShown(app);
    if (!sell) return { launch: seen.at - launched, already: seen.already, close: await closeWindow(app) };
    const order = await commandData(app, "pos_create_order_cmd", { data: { items: [{ ...item, quantity: 1 }], total: item.price, paymentMethod: "cash" } });
    await commandData(app, "pos_complete_order_cmd", { input: { orderId: order._id, method: "cash" } });
    const close = await closeWindow(app);
    return { launch: seen.at - launched, already: seen.already, close };
  } finally {
    await app.close();
  }
}

mkdirSync(rootsDir, { recursive: true });
for (const size of SIZES) {
  if (fresh || !existsSync(dirsOf(size).ready)) {
    await seedRoot(size);
    await launchRun(size); // the warm-up: the first start after seeding folds the runner's log
  }
}

/** `runs` launches of every root, the roots in a turned order each run, so that none always follows another. */
async function interleaved(sell) {
  const results = Object.fromEntries(SIZES.map((s) => [s.name, []]));
  for (let i = 0; i < runs; i++) {
    for (let j = 0; j < SIZES.length; j++) {
      const size = SIZES[(i + j) % SIZES.length];
      results[size.name].push(await launchRun(size, sell));
    }
  }
  return results;
}
const results = await interleaved(true);

const pick = (name, key, from = results) => median(from[name].map((r) => r[key]));
console.log(`runs: ${runs} (medians), load average ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);
for (const s of SIZES) {
  const late = results[s.name].filter((r) => r.already).length;
  console.log(`${s.name} (seeded with ${s.orders} orders): launch to the dashboard's figures ${pick(s.name, "launch").toFixed(0)} ms` +
    `${late ? ` (${late} of ${runs} already shown at the first look)` : ""}, close after a sale ${pick(s.name, "close").toFixed(0)} ms`);
}
console.log(`launch to the figures, 100,000 orders / one order: ${(pick("shop", "launch") / pick("one", "launch")).toFixed(2)}x`);
console.log(`close after a sale, 100,000 orders / 100 orders: ${(pick("shop", "close") / pick("hundred", "close")).toFixed(2)}x`);

if (profile) {
  // The close with nothing unfolded: what closing costs beside the exit's fold.
  const idle = await interleaved(false);
  console.log(`close without a sale (the log folded by the run before): ${SIZES.map((s) => `${s.name} ${pick(s.name, "close", idle).toFixed(0)} ms`).join(", ")}; ` +
    `100,000 orders / 100 orders: ${(pick("shop", "close", idle) / pick("hundred", "close", idle)).toFixed(2)}x`);
  const overview = { cmd: "analytics_get_overview_analytics_cmd", args: { input: { orgId: null } } };
  const lines = [{ cmd: "auth_get_current_user" }, overview, overview];
  const labels = ["session (auth_get_current_user)", "overview, first read", "overview again"];
  console.log(`fresh headless runners, medians of ${runs}: ${labels.join(" / ")}`);
  for (const s of SIZES) {
    const times = [];
    for (let i = 0; i < runs; i++) times.push((await runLines(dirsOf(s), lines, true)).ms);
    const orders = (await runLines(dirsOf(s), [overview]))[0].reply?.data?.orders;
    console.log(`  ${s.name} (${orders} orders now): ${labels.map((_, k) => `${median(times.map((t) => t[k])).toFixed(1)} ms`).join(" / ")}`);
  }
}
