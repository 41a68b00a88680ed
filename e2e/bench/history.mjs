// The till's History and Register dialogs over many orders: seeds `count`
// orders that differ (numbers, times, totals, lines, tables, statuses and
// sellers), then opens each dialog `runs` times and prints, as medians, the
// longest gap between animation frames (and the longest task, where the
// engine reports them) from the click until the first page is drawn and has
// settled, and the time to that first page. Beside them the same over 50
// orders (what the dialog drew before), and the floor: the longest frame gap
// of the idle page over the same stretch, which runs none of the dialog's
// code. Prints figures only.
//
//   node bench/history.mjs [count] [runs]      (VARKONA_BIN selects the binary)
import { readFileSync } from "node:fs";
import { openApp } from "../lib/harness.mjs";
import { go, signUpOwner } from "../pages/people.mjs";
import { median, startFrames, stopFrames } from "./frames.mjs";

const count = Number(process.argv[2] ?? 100_000);
const runs = Number(process.argv[3] ?? 5);
const owner = { firstName: "Bench", lastName: "History", email: "bench@history.example", username: "history", password: "s3cret-pass", company: "Bench History" };
const NAMES = ["Tea", "Bread", "Milk", "Rice", "Soap", "Sugar", "Cooking oil 2L", "Coke 500ml"];
const SELLERS = ["Tendai", "Rudo", "Kuda", "Chipo"];

/** `n` orders of one organisation that differ in every field the dialogs show. */
function orders(orgId, n) {
  const start = Date.UTC(2026, 0, 1);
  return Array.from({ length: n }, (_, i) => {
    const lines = 1 + (i % 4);
    const items = Array.from({ length: lines }, (_, k) => ({ name: NAMES[(i + k) % NAMES.length], price: 1 + ((i * 7 + k) % 23), quantity: 1 + ((i + k) % 3) }));
    const total = items.reduce((s, l) => s + l.price * l.quantity, 0);
    return {
      _id: `bench-order-${i}`, orgId, orderId: `ORD-${1_700_000_000_000 + i * 61_000}`,
      status: i % 11 === 0 ? "refunded" : "completed", items, subtotal: total, tax: 0, total,
      paymentMethod: ["cash", "card", "paynow"][i % 3], ...(i % 5 === 0 ? { tableNumber: `T${i % 40}` } : {}),
      createdByName: SELLERS[i % 4], completedByName: SELLERS[(i + 1) % 4],
      createdAt: new Date(start + i * 61_000).toISOString(),
    };
  });
}

/** Writes the orders with the raw store command, made in the page (no large WebDriver payload). */
async function seed(app, orgId, n) {
  const r = await app.script(`
    const [orgId, n, NAMES, SELLERS] = arguments;
    const orders = ${orders.toString()};
    try { await window.varkona.invoke("write_collection", { collection: "pos_orders", docs: orders(orgId, n) }); return null; }
    catch (e) { return String(e?.message ?? e); }`, orgId, n, NAMES, SELLERS);
  if (r) throw new Error(`seeding pos_orders: ${r}`);
}

/** Opens a dialog by its button, waits for `drawn` in the page, closes it; {gap, task, ms}. */
async function openOnce(app, button, drawn) {
  await go(app, "/dashboard");
  await go(app, "/pos");
  await app.session.wait(() => app.script(`return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === arguments[0])`, button), 20_000, button);
  await app.session.sleep(500);
  await startFrames(app);
  const ms = await app.script(`
    const [label, drawn] = arguments;
    const t0 = performance.now();
    [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === label).click();
    while (!document.querySelector(drawn)) await new Promise((r) => requestAnimationFrame(r));
    return performance.now() - t0;`, button, drawn);
  const frames = await stopFrames(app);
  await app.script(`[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Close')?.click()`);
  return { ...frames, ms };
}

/** The round trip of one page of a command, which holds the program's main thread while it runs. */
async function commandOnce(app, command) {
  return app.script(`
    const t0 = performance.now();
    await window.varkona.invoke(arguments[0], { search: "", status: "All", paging: { page: 0, pageSize: 25 } });
    return performance.now() - t0;`, command);
}

/** The idle page's longest frame gap over the same stretch. */
async function idleOnce(app) {
  await go(app, "/dashboard");
  await go(app, "/pos");
  await app.session.sleep(500);
  await startFrames(app);
  return stopFrames(app);
}

const line = (label, xs, floor) => {
  const gap = median(xs.map((x) => x.gap));
  const tasks = xs.map((x) => x.task).filter((t) => t !== null);
  const ms = xs[0].ms === undefined ? "" : `, first page ${median(xs.map((x) => x.ms)).toFixed(0)} ms`;
  const task = tasks.length ? `, longest task ${median(tasks).toFixed(0)} ms` : "";
  const ratio = floor ? ` (${(gap / floor).toFixed(2)}x the idle floor)` : "";
  return `${label}: longest frame gap ${gap.toFixed(0)} ms${ratio}${task}${ms}`;
};

const app = await openApp();
try {
  await app.waitForFrontEnd();
  await app.session.manage().window().setRect({ width: 1280, height: 800 });
  await signUpOwner(app, owner);
  const orgId = (await app.invoke("auth_get_current_user")).value?.user?.companyId;
  const idle = [];
  for (let i = 0; i < runs; i++) idle.push(await idleOnce(app));
  const floor = median(idle.map((x) => x.gap));
  const results = {};
  const trips = {};
  for (const n of [50, count]) {
    await seed(app, orgId, n);
    for (const [name, button, drawn] of [["History", "History", '[data-testid="history-order"]'], ["Register", "Register", '[data-testid="register-rows"] tr']]) {
      const xs = [];
      for (let i = 0; i < runs; i++) xs.push(await openOnce(app, button, drawn));
      results[`${name} ${n}`] = xs;
    }
    for (const command of ["pos_get_orders_page_cmd", "pos_get_register_page_cmd"]) {
      const ms = [];
      for (let i = 0; i < runs; i++) ms.push(await commandOnce(app, command));
      trips[`${command} ${n}`] = median(ms);
    }
  }
  console.log(`load ${readFileSync("/proc/loadavg", "utf8").trim()}`);
  console.log(`idle page floor: longest frame gap ${floor.toFixed(0)} ms (median of ${runs})`);
  for (const [label, xs] of Object.entries(results)) console.log(line(`${label} orders`, xs, floor));
  for (const name of ["History", "Register"]) {
    const big = median(results[`${name} ${count}`].map((x) => x.gap));
    const small = median(results[`${name} 50`].map((x) => x.gap));
    console.log(`${name}: ${count} orders / 50 orders, longest frame gap ${(big / small).toFixed(2)}x`);
  }
  for (const [label, ms] of Object.entries(trips)) console.log(`${label} orders: one page's round trip ${ms.toFixed(0)} ms (median of ${runs})`);
  for (const command of ["pos_get_orders_page_cmd", "pos_get_register_page_cmd"])
    console.log(`${command}: ${count} orders / 50 orders, round trip ${(trips[`${command} ${count}`] / trips[`${command} 50`]).toFixed(1)}x`);
  console.log(`load ${readFileSync("/proc/loadavg", "utf8").trim()}`);
} finally {
  await app.close();
}
