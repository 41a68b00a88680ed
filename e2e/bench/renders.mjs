// The list pages over many records: seeds `count` records (10,000 by
// default) into every collection a page lists, then opens each route, each
// of its tabs, and its refresh (the page's Refresh button, else the next page
// of its first table), `runs` times, and prints for each the longest task the
// page ran while it drew and settled (the longest gap between animation
// frames, and the longest task where the engine reports them), as medians of
// the runs; then the largest reply each route's first render, each tab
// switch and a search typed on each of them takes, marking those over 1 MB.
// Prints figures only.
//
//   node bench/renders.mjs [count] [runs] [routes]      (routes: a comma list, e.g. /crm,/hr)
//   VARKONA_BIN selects the binary
import { openApp } from "../lib/harness.mjs";
import { go, signUpOwner } from "../pages/people.mjs";
import { median, startFrames, stopFrames } from "./frames.mjs";
import { seedShop } from "./seed.mjs";

const count = Number(process.argv[2] ?? 10_000);
const runs = Number(process.argv[3] ?? 3);
const only = process.argv[4]?.split(",");
const ROUTES = [
  "/dashboard", "/pos", "/cashier", "/finance", "/audit", "/inventory", "/procurement", "/hr", "/payroll", "/school",
  "/tasks", "/crm", "/it", "/helpdesk", "/reports", "/admin",
].filter((r) => !only || only.includes(r));
const owner = { firstName: "Bench", lastName: "Renders", email: "bench@renders.example", username: "renders", password: "s3cret-pass", company: "Bench Renders" };
const MEMBERS = 1000;
const BUSY = "[data-testid=page-loading], [data-testid=finance-loading], [data-testid=tab-loading], .MuiCircularProgress-indeterminate, .MuiLinearProgress-indeterminate, .MuiSkeleton-root";

async function settled(app) {
  await app.session.wait(() => app.script(`return !document.querySelector(arguments[0])`, BUSY), 20_000, "settled").catch(() => console.error("  (still busy after 20 s)"));
}

/** The longest gap between frames and longest task while `act` runs and the page settles. */
async function watch(app, act) {
  await startFrames(app);
  const done = await act();
  if (done === false) return null;
  await settled(app);
  return stopFrames(app);
}

/** The labels of the tabs the page shows, by tab row. */
const tabRows = (app) => app.script(`return [...document.querySelectorAll('[role=tablist]')].map((l) => [...l.querySelectorAll('[role=tab]')].map((t) => t.textContent.trim()))`);

const clickTab = (app, row, label) => app.script(`
  const list = document.querySelectorAll('[role=tablist]')[arguments[0]];
  const tab = list && [...list.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim() === arguments[1]);
  if (!tab || tab.getAttribute('aria-selected') === 'true') return false;
  tab.click();
  return true;`, row, label);

/** The page's Refresh button, else its first table's next page. */
const refresh = (app) => app.script(`
  const shown = (b) => b.offsetParent !== null && !b.disabled;
  const button = [...document.querySelectorAll('button')].find((b) => shown(b) && /^(Refresh|Reload)$/.test(b.textContent.trim()))
    ?? [...document.querySelectorAll('button[aria-label="Go to next page"], button[aria-label="Go to page 2"]')].find(shown);
  if (!button) return false;
  button.click();
  return true;`);

/** Types into the page's first search box shown, as a person does (false without one). */
const search = (app, text) => app.script(`
  const box = [...document.querySelectorAll('input')].find((i) => i.offsetParent !== null && /^Search/i.test(i.placeholder || ''));
  if (!box) return false;
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(box, arguments[0]);
  box.dispatchEvent(new Event('input', { bubbles: true }));
  return true;`, text);

/** The most a render, tab switch or search should take in one reply. */
const MOST_REPLY = 1024 * 1024;

/** The largest reply the page took since the sizes were last taken, and all of them together. */
async function takeReplies(app) {
  const r = await app.script("const r = window.__replies; window.__replies = null; return r;");
  const replies = Object.entries(r.sizes).map(([key, size]) => [r.named[key] ?? key.replace(/#\d+$/, ""), size]);
  return [replies.reduce((a, b) => (b[1] > a[1] ? b : a), ["(none)", 0]), replies.reduce((n, x) => n + x[1], 0)];
}

const figures = new Map();
const record = (label, r) => {
  if (!r) return;
  if (process.env.BENCH_VERBOSE) console.error(`${label}: ${r.gap.toFixed(0)} ms`);
  const f = figures.get(label) ?? { gaps: [], tasks: [] };
  f.gaps.push(r.gap);
  if (r.task !== null) f.tasks.push(r.task);
  figures.set(label, f);
};

const app = await openApp();
try {
  await app.waitForFrontEnd();
  await app.session.manage().window().setRect({ width: 1280, height: 800 });
  await signUpOwner(app, owner);
  const t0 = performance.now();
  const seeded = await seedShop(app, count, MEMBERS);
  console.log(`seeded ${count} records in each of ${seeded} collections and ${MEMBERS} members in ${((performance.now() - t0) / 1000).toFixed(0)} s`);

  for (let run = 0; run < runs; run++) {
    for (const route of ROUTES) {
      await go(app, "/profile");
      await settled(app);
      record(`${route} first render`, await watch(app, () => go(app, route)));
      for (const [row, labels] of (await tabRows(app)).entries()) {
        for (const label of labels) record(`${route} › ${label}`, await watch(app, () => clickTab(app, row, label)));
      }
      record(`${route} refresh`, await watch(app, () => refresh(app)));
    }
  }
  // One more visit of each route, with every reply's size recorded (apart from the timed runs: measuring a
  // reply's text costs time of its own).
  const largest = [];
  for (const route of ROUTES) {
    await go(app, "/profile");
    await settled(app);
    // The page's bridge is frozen; its messages go through the shell's message handler, whose replies are
    // the reply texts (a large one in pieces, asked for by its token).
    await app.script(`
      const channel = window.webkit.messageHandlers.varkona;
      if (!channel.__sized) {
        const post = channel.postMessage.bind(channel);
        channel.postMessage = (message) => post(message).then((text) => {
          const r = window.__replies;
          if (r && typeof text === "string") {
            const token = message.cmd === "plugin:bridge|piece" ? JSON.parse(message.args).token : null;
            const parked = !token && /"parked":"([^"]+)"/.exec(text.slice(0, 200));
            if (parked) r.names[parked[1]] = message.cmd;
            else if (token) r.sizes[token] = (r.sizes[token] ?? 0) + text.length;
            else r.sizes[message.cmd + "#" + Object.keys(r.sizes).length] = text.length;
            if (token && r.names[token]) r.named[token] = r.names[token];
          }
          return text;
        });
        channel.__sized = true;
      }
      window.__replies = { sizes: {}, names: {}, named: {} };`);
    await go(app, route);
    await settled(app);
    await new Promise((r) => setTimeout(r, 1500));
    largest.push([route, ...(await takeReplies(app))]);
    // A search typed on what the render shows, then each tab switch (and a search there), measured the same way.
    const searched = async (label) => {
      await app.script("window.__replies = { sizes: {}, names: {}, named: {} };");
      if (!(await search(app, "1"))) return;
      await settled(app);
      await new Promise((r) => setTimeout(r, 1000));
      largest.push([`${label} search`, ...(await takeReplies(app))]);
      await search(app, "");
      await settled(app);
    };
    await searched(route);
    for (const [row, labels] of (await tabRows(app)).entries()) {
      for (const label of labels) {
        await app.script("window.__replies = { sizes: {}, names: {}, named: {} };");
        if (!(await clickTab(app, row, label))) continue;
        await settled(app);
        await new Promise((r) => setTimeout(r, 1000));
        largest.push([`${route} › ${label}`, ...(await takeReplies(app))]);
        await searched(`${route} › ${label}`);
      }
    }
  }
  const engine = [...figures.values()].some((f) => f.tasks.length);
  console.log(`longest ${engine ? "task" : "gap between frames (the engine reports no long tasks)"} per page, median of ${runs} runs, ${count} records:`);
  for (const [label, f] of figures) {
    const task = f.tasks.length ? `task ${median(f.tasks).toFixed(0).padStart(5)} ms, ` : "";
    console.log(`  ${label.padEnd(52)} ${task}frame gap ${median(f.gaps).toFixed(0).padStart(5)} ms`);
  }
  console.log("largest reply of each first render, tab switch and search (and all its replies together):");
  for (const [route, [name, size], all] of largest) {
    const over = size > MOST_REPLY ? "   over 1 MB" : "";
    console.log(`  ${route.padEnd(40)} ${(size / 1024).toFixed(0).padStart(6)} kB  ${name.padEnd(48)} all ${(all / 1024).toFixed(0).padStart(6)} kB${over}`);
  }
  const over = largest.filter(([, [, size]]) => size > MOST_REPLY);
  console.log(`replies over 1 MB: ${over.length ? over.map(([route, [name, size]]) => `${route} (${name}, ${(size / 1024).toFixed(0)} kB)`).join(", ") : "none"}`);
  const worst = [...figures].reduce((a, b) => (median(b[1].gaps) > median(a[1].gaps) ? b : a));
  console.log(`worst: ${worst[0]}, frame gap ${median(worst[1].gaps).toFixed(0)} ms`);
} finally {
  await app.close();
}
