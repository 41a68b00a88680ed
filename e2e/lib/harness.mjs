// End-to-end harness: drives the real desktop binary through WebKitWebDriver.
//
//   import { openApp } from "../lib/harness.mjs";
//   const app = await openApp();            // Xvfb (if needed) + driver + binary
//   await app.waitForFrontEnd();
//   const r = await app.invoke("health_check");   // { ok: true, value } | { ok: false, error, errorType }
//   await app.text("h1");  await app.screenshot("sign-in");
//   await app.close();                      // quits the session, kills what was started
//
// Every app gets its own temporary XDG folders, data root (VELK_DATA_DIR),
// download folder (VARKONA_DOWNLOAD_DIR) and a raw at-rest key, so tests do
// not share files. Screenshots go to e2e/.artifacts/ (or $E2E_ARTIFACTS).
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, existsSync, writeFileSync, readdirSync, statSync } from "node:fs";
import { connect, createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { Builder, By, until } from "selenium-webdriver";

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, "..", "..");
export const artifactsDir = process.env.E2E_ARTIFACTS ?? join(repoRoot, "e2e", ".artifacts");
export const BROWSER_NAME = "co.varkonaerp.erp";
export const RAW_KEY = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

const SESSION_TIMEOUT_MS = 30_000;
const STEP_TIMEOUT_MS = 45_000;
const SCREENSHOT_TIMEOUT_MS = 15_000;

/** The desktop binary: $VARKONA_BIN, else build/src/shell/varkona. */
export function binaryPath() {
  const p = process.env.VARKONA_BIN ?? join(repoRoot, "build", "src", "shell", "varkona");
  if (!existsSync(p)) throw new Error(`desktop binary not found at ${p} (build it, or set VARKONA_BIN)`);
  return p;
}

export function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const srv = createServer();
    srv.unref();
    srv.on("error", reject);
    srv.listen(0, "127.0.0.1", () => {
      const { port } = srv.address();
      srv.close(() => resolvePort(port));
    });
  });
}

// Process groups this test process started, killed however it ends.
const started = new Set();
function track(child) {
  started.add(child);
  child.once("exit", () => started.delete(child));
  return child;
}
function killAll() {
  for (const child of started) killGroup(child, "SIGKILL");
}
process.once("exit", killAll);
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.once(signal, () => {
    killAll();
    process.exit(130);
  });
}

/** Kills a process group started with detached: true (and so everything it launched). */
function killGroup(child, signal = "SIGTERM") {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, signal);
  } catch {
    /* already gone */
  }
}

async function stopGroup(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((r) => child.once("exit", r));
  killGroup(child, "SIGTERM");
  await Promise.race([exited, sleep(3000)]);
  killGroup(child, "SIGKILL");
}

/** A private X display: the one in $DISPLAY, or an Xvfb started for this process. */
let displayPromise;
export function display() {
  if (process.env.DISPLAY) return Promise.resolve({ name: process.env.DISPLAY, stop: async () => {} });
  displayPromise ??= new Promise((resolveDisplay, reject) => {
    const xvfb = track(spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"], {
      stdio: ["ignore", "pipe", "pipe"],
      detached: true,
    }));
    let out = "";
    const timer = setTimeout(() => reject(new Error("Xvfb did not start")), 10_000);
    xvfb.on("error", (e) => reject(e));
    xvfb.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/^(\d+)\s*$/m);
      if (m) {
        clearTimeout(timer);
        // The display lives as long as this test process, without keeping it alive.
        xvfb.stdout.destroy();
        xvfb.stderr.destroy();
        xvfb.unref();
        const stop = () => stopGroup(xvfb);
        resolveDisplay({ name: `:${m[1]}`, stop });
      }
    });
  });
  return displayPromise;
}

/** Fresh folders and environment for one run of the app. */
export function makeSandbox(extraEnv = {}) {
  const root = mkdtempSync(join(tmpdir(), "varkona-e2e-"));
  const dirs = {
    root,
    home: join(root, "home"),
    data: join(root, "xdg-data"),
    cache: join(root, "xdg-cache"),
    config: join(root, "xdg-config"),
    runtime: join(root, "xdg-runtime"),
    dataRoot: join(root, "data-root"),
    downloads: join(root, "downloads"),
  };
  for (const d of Object.values(dirs)) mkdirSync(d, { recursive: true, mode: 0o700 });
  const env = {
    ...process.env,
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: dirs.cache,
    XDG_CONFIG_HOME: dirs.config,
    XDG_RUNTIME_DIR: dirs.runtime,
    VELK_DATA_DIR: dirs.dataRoot,
    VARKONA_DOWNLOAD_DIR: dirs.downloads,
    LOCAL_DB_ENCRYPTION_KEY: RAW_KEY,
    WEBKIT_DISABLE_COMPOSITING_MODE: "1",
    NO_AT_BRIDGE: "1",
    GTK_A11Y: "none",
    ...extraEnv,
  };
  delete env.WEBKIT_INSPECTOR_SERVER;
  return { dirs, env, remove: () => rmSync(root, { recursive: true, force: true }) };
}

/** Resolves once something listens on the loopback port. */
export async function portOpen(port) {
  return new Promise((r) => {
    const sock = connect({ host: "127.0.0.1", port });
    sock.once("connect", () => {
      sock.destroy();
      r(true);
    });
    sock.once("error", () => r(false));
  });
}

async function waitForPort(port, child) {
  const deadline = Date.now() + 15_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`the program exited with ${child.exitCode}`);
    if (await portOpen(port)) return;
    await sleep(100);
  }
  throw new Error(`nothing listens on port ${port}`);
}

async function waitForDriver(port, driver) {
  const deadline = Date.now() + 15_000;
  while (Date.now() < deadline) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${driver.exitCode}`);
    try {
      const res = await fetch(`http://127.0.0.1:${port}/status`, { signal: AbortSignal.timeout(1000) });
      if (res.ok) return;
    } catch {
      /* not up yet */
    }
    await sleep(100);
  }
  throw new Error("WebKitWebDriver did not come up");
}

/**
 * Starts the binary under WebKitWebDriver and opens a session on its window.
 * options.env: extra environment; options.args: extra program arguments;
 * options.attach: start the binary here (its exit is then app.exited) and
 * attach the driver to it, instead of letting the driver launch it.
 */
export async function openApp(options = {}) {
  const { name: DISPLAY } = await display();
  const sandbox = makeSandbox({ DISPLAY, ...(options.env ?? {}) });
  const port = await freePort();
  const driverLog = [];
  let program = null;
  let exited = null;
  const driverArgs = [`--port=${port}`, "--host=127.0.0.1"];
  if (options.attach) {
    const inspector = await freePort();
    program = track(
      spawn(binaryPath(), ["--automation", ...(options.args ?? [])], {
        env: { ...sandbox.env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}` },
        stdio: ["ignore", "pipe", "pipe"],
        detached: true,
      }),
    );
    program.stderr.on("data", (d) => driverLog.push(`[app] ${d}`));
    program.stdout.on("data", () => {});
    exited = new Promise((r) => program.once("exit", (code, signal) => r({ code, signal })));
    await waitForPort(inspector, program).catch((e) => {
      throw new Error(`${e.message}\n--- program output ---\n${driverLog.join("")}`);
    });
    driverArgs.push(`--target=127.0.0.1:${inspector}`);
  }
  const driver = track(
    spawn("WebKitWebDriver", driverArgs, {
      env: sandbox.env,
      stdio: ["ignore", "pipe", "pipe"],
      detached: true,
    }),
  );
  driver.stdout.on("data", (d) => driverLog.push(String(d)));
  driver.stderr.on("data", (d) => driverLog.push(String(d)));

  let session;
  try {
    await waitForDriver(port, driver);
    const capabilities = options.attach
      ? { browserName: BROWSER_NAME }
      : {
          browserName: BROWSER_NAME,
          "webkitgtk:browserOptions": { binary: binaryPath(), args: ["--automation", ...(options.args ?? [])] },
        };
    session = await withTimeout(
      new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build(),
      SESSION_TIMEOUT_MS,
      "new WebDriver session",
    );
    await session.manage().setTimeouts({ script: STEP_TIMEOUT_MS, pageLoad: STEP_TIMEOUT_MS, implicit: 0 });
  } catch (e) {
    await stopGroup(driver);
    await stopGroup(program);
    sandbox.remove();
    throw new Error(`${e.message}\n--- driver output ---\n${driverLog.join("")}`);
  }
  const app = new App(session, driver, sandbox);
  app.program = program;
  app.exited = exited;
  return app;
}

// WebDriver's screenshot waits for the web view's next presentation update.
// Without compositing (WEBKIT_DISABLE_COMPOSITING_MODE, set above) that update
// is only presented when a rendering update paints something: on a page that
// has settled (the sign-in page, a page after a download, a screenshot taken
// once transitions have ended) animation frames still run but paint nothing,
// so the screenshot never answers. While a screenshot is taken, a 1x1 pixel
// outside the React root flips on every animation frame between transparent
// and the faintest black (alpha 1/255, no visible change): each frame then
// paints, and the screenshot gets its update. (Running composited answers
// too, but a resize to the narrow layout then loses clicks now and then.)
const PAINT_ID = "e2e-screenshot-paint";
const KEEP_PAINTING = `
  let el = document.getElementById("${PAINT_ID}");
  if (!el) {
    el = document.createElement("div");
    el.id = "${PAINT_ID}";
    el.setAttribute("aria-hidden", "true");
    el.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647";
    document.documentElement.appendChild(el);
  }
  const until = performance.now() + ${SCREENSHOT_TIMEOUT_MS};
  let on = false;
  const flip = () => {
    if (!el.isConnected || performance.now() > until) return el.remove();
    on = !on;
    el.style.backgroundColor = on ? "rgba(0, 0, 0, 0.004)" : "rgba(0, 0, 0, 0)";
    requestAnimationFrame(flip);
  };
  requestAnimationFrame(flip);`;
const STOP_PAINTING = `document.getElementById("${PAINT_ID}")?.remove();`;

export class App {
  constructor(session, driver, sandbox) {
    this.session = session;
    this.driver = driver;
    this.sandbox = sandbox;
    this.dirs = sandbox.dirs;
  }

  /** Waits until the embedded front end has rendered and the bridge is there. */
  async waitForFrontEnd(timeoutMs = STEP_TIMEOUT_MS) {
    await withTimeout(
      this.session.wait(
        () =>
          this.session.executeScript(
            "return document.readyState === 'complete' && !!window.varkona && " +
              "!!document.getElementById('root') && document.getElementById('root').childElementCount > 0",
          ),
        timeoutMs,
      ),
      timeoutMs + 1000,
      "front end rendered",
    );
  }

  /** Calls window.varkona.invoke in the page; never throws for a rejection. */
  async invoke(command, args) {
    const script = `
      const [command, args] = arguments;
      return window.varkona.invoke(command, args).then(
        (value) => ({ ok: true, value }),
        (error) => ({ ok: false, error, errorType: typeof error, isError: error instanceof Error }));`;
    return withTimeout(this.session.executeScript(script, command, args), STEP_TIMEOUT_MS, `invoke ${command}`);
  }

  /** Runs a script in the page (a returned Promise is awaited). */
  script(source, ...args) {
    return withTimeout(this.session.executeScript(source, ...args), STEP_TIMEOUT_MS, "script");
  }

  async url() {
    return withTimeout(this.session.getCurrentUrl(), STEP_TIMEOUT_MS, "current URL");
  }

  /** The visible text of the first element matching a CSS selector. */
  async text(selector = "body") {
    const el = await withTimeout(
      this.session.wait(until.elementLocated(By.css(selector)), STEP_TIMEOUT_MS),
      STEP_TIMEOUT_MS + 1000,
      `element ${selector}`,
    );
    return el.getText();
  }

  /** Waits until the page's text contains `needle`. */
  async waitForText(needle, timeoutMs = STEP_TIMEOUT_MS) {
    await withTimeout(
      this.session.wait(async () => (await this.session.executeScript("return document.body.innerText")).includes(needle), timeoutMs),
      timeoutMs + 1000,
      `text "${needle}"`,
    );
  }

  find(selector) {
    return this.session.findElement(By.css(selector));
  }

  /** Saves a PNG screenshot of the window; returns its path. */
  async screenshot(name) {
    // A screenshot is a record for people to look at, not a check: one that
    // still does not answer in time is reported and left out (with later
    // ones of that window) instead of failing the journey.
    if (this.screenshotsStalled) {
      console.log(`screenshot ${name} left out: an earlier one did not answer`);
      return null;
    }
    mkdirSync(artifactsDir, { recursive: true });
    let data;
    try {
      await withTimeout(this.session.executeScript(KEEP_PAINTING), STEP_TIMEOUT_MS, "keep painting");
      data = await withTimeout(this.session.takeScreenshot(), SCREENSHOT_TIMEOUT_MS, "screenshot");
    } catch (e) {
      if (!String(e?.message).includes("timed out")) throw e;
      this.screenshotsStalled = true;
      console.log(`screenshot ${name} left out: ${e.message}`);
      return null;
    } finally {
      await withTimeout(this.session.executeScript(STOP_PAINTING), STEP_TIMEOUT_MS, "stop painting").catch(() => {});
    }
    const file = join(artifactsDir, `${name.replace(/[^A-Za-z0-9._-]+/g, "_")}.png`);
    writeFileSync(file, Buffer.from(data, "base64"));
    return file;
  }

  /** Waits for a file to appear in the download folder; returns its names. */
  async waitForDownload(predicate = () => true, timeoutMs = STEP_TIMEOUT_MS) {
    // A finished download is a file with content whose size holds still
    // between two looks (the shell may create it before the bytes land).
    const deadline = Date.now() + timeoutMs;
    let last = "";
    while (Date.now() < deadline) {
      const names = readdirSync(this.dirs.downloads).filter((n) => !n.endsWith(".wkdownload") && predicate(n));
      const sizes = names.map((n) => statSync(join(this.dirs.downloads, n)).size);
      const now = JSON.stringify(sizes);
      if (names.length && sizes.every((b) => b > 0) && now === last) return names;
      last = now;
      await sleep(150);
    }
    throw new Error("no download arrived");
  }

  /** Ends the session, stops the driver and the app, removes the sandbox. */
  async close({ keepFiles = false } = {}) {
    try {
      await withTimeout(this.session.quit(), 10_000, "session quit");
    } catch {
      /* the group is killed below */
    }
    await stopGroup(this.driver);
    await stopGroup(this.program);
    if (!keepFiles) this.sandbox.remove();
  }
}

/**
 * Runs the binary directly (no driver) and waits for it to end, for the
 * start-up and exit checks. Resolves { code, signal, stderr, stdout }.
 */
export async function runBinary({ args = [], env = {}, timeoutMs = 30_000, sandbox } = {}) {
  const { name: DISPLAY } = await display();
  const own = sandbox ?? makeSandbox();
  const child = track(
    spawn(binaryPath(), args, {
      env: { ...own.env, DISPLAY, ...env },
      stdio: ["ignore", "pipe", "pipe"],
      detached: true,
    }),
  );
  let stdout = "";
  let stderr = "";
  child.stdout.on("data", (d) => (stdout += d));
  child.stderr.on("data", (d) => (stderr += d));
  try {
    const result = await withTimeout(
      new Promise((r) => child.on("exit", (code, signal) => r({ code, signal }))),
      timeoutMs,
      "program exit",
    );
    return { ...result, stdout, stderr };
  } finally {
    killGroup(child, "SIGKILL");
    if (!sandbox) own.remove();
  }
}
