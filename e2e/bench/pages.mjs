// Web-process memory over two rounds through every signed-in page: each
// round opens every route in turn and waits for its page to settle; the web
// process's memory is read after each round, after a pause for the engine to
// let go of what it no longer holds. A page that keeps what it made grows the
// second round; one that does not stays level. Prints figures only.
//
//   node bench/pages.mjs [rounds]      (VARKONA_BIN selects the binary)
import { readdirSync, readFileSync } from "node:fs";
import { openApp } from "../lib/harness.mjs";
import { go, signUpOwner } from "../pages/people.mjs";

const rounds = Math.max(2, Number(process.argv[2] ?? 2));
const SETTLE_MS = 5000;
const ROUTES = [
  "/dashboard", "/pos", "/cashier", "/finance", "/currency", "/audit", "/inventory", "/procurement", "/hr",
  "/payroll", "/school", "/tasks", "/crm", "/it", "/helpdesk", "/reports", "/admin", "/profile", "/settings",
  "/logs", "/notifications",
];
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

/** Opens every route and waits until its page shows something other than a spinner. */
async function round(app) {
  for (const path of ROUTES) {
    await go(app, path);
    await app.session.wait(
      () => app.script("return !!document.querySelector('main, [role=main], h1, h4') && !document.querySelector('.MuiCircularProgress-root')"),
      30_000,
      `${path} settled`,
    ).catch(() => {}); // a page that keeps a spinner (a live list) still counts as visited
  }
  await go(app, "/dashboard");
  await sleep(SETTLE_MS);
}

const app = await openApp({ attach: true });
try {
  await app.waitForFrontEnd();
  await signUpOwner(app, owner);
  const web = webProcessOf(app.program.pid);
  if (!web) throw new Error("no web process found");
  await sleep(SETTLE_MS);
  const figures = [{ label: "signed in, dashboard", ...memory(web) }];
  for (let i = 1; i <= rounds; i++) {
    await round(app);
    figures.push({ label: `after round ${i} through ${ROUTES.length} pages`, ...memory(web) });
  }
  for (const f of figures) console.log(`${f.label.padEnd(36)} PSS ${String(f.pss).padStart(7)} kB, anonymous ${String(f.anonymous).padStart(7)} kB`);
  const [first, last] = [figures[1], figures.at(-1)];
  console.log(`web process memory, last round / first round: PSS ${(last.pss / first.pss).toFixed(2)}x, anonymous ${(last.anonymous / first.anonymous).toFixed(2)}x`);
} finally {
  await app.close();
}
