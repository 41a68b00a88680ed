// Launching the program again: one window for each data root. A launch on
// a data root whose window is open brings that window to the front and
// ends; a launch on another data root runs beside it; with no session bus
// to meet on, every launch starts a window of its own.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openApp, runBinary, withTimeout } from "../lib/harness.mjs";

// A session bus of these launches' own, with no services to start on demand.
async function privateSessionBus() {
  const dir = mkdtempSync(join(tmpdir(), "varkona-bus-"));
  const config = join(dir, "session.conf");
  writeFileSync(config, `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`);
  const daemon = spawn("dbus-daemon", [`--config-file=${config}`, "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "pipe"] });
  let err = "";
  daemon.stderr.on("data", (d) => (err += d));
  const address = await withTimeout(
    new Promise((resolve, reject) => {
      let out = "";
      daemon.stdout.on("data", (d) => {
        out += d;
        const line = out.match(/^(unix:\S+)\n/m);
        if (line) resolve(line[1]);
      });
      daemon.once("exit", (code) => reject(new Error(`dbus-daemon ended with ${code}: ${err}`)));
      daemon.once("error", reject);
    }),
    30_000,
    "the session bus",
  );
  return {
    address,
    stop() {
      daemon.kill("SIGTERM");
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Which of the windows has the input focus, as their pages see it.
async function focused(apps) {
  return Promise.all(apps.map((app) => app.script("return document.hasFocus()")));
}

async function waitForFocus(apps, want) {
  let seen;
  for (let look = 0; look < 300; look++) {
    seen = await focused(apps);
    if (JSON.stringify(seen) === JSON.stringify(want)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.deepEqual(seen, want, "which window has the focus");
}

describe("launching again", () => {
  describe("on a session bus", () => {
    let bus;
    let shop;
    let school;
    let closedSchool;

    before(async () => {
      bus = await privateSessionBus();
      const env = { DBUS_SESSION_BUS_ADDRESS: bus.address };
      // Two data roots at once: both run.
      [shop, school] = await Promise.all([openApp({ attach: true, env }), openApp({ attach: true, env })]);
      await Promise.all([shop.waitForFrontEnd(), school.waitForFrontEnd()]);
      for (const app of [shop, school]) await app.script("window.__launchMarker = location.href");
    });

    after(async () => {
      await shop?.close();
      await school?.close();
      closedSchool?.remove();
      bus?.stop();
    });

    it("runs one window for each of two data roots", async () => {
      assert.equal(shop.program.exitCode, null);
      assert.equal(school.program.exitCode, null);
      const roots = await Promise.all([shop, school].map((app) => app.invoke("get_app_paths")));
      assert.deepEqual(roots.map((r) => r.value.data_root), [shop.dirs.dataRoot, school.dirs.dataRoot]);
    });

    it("brings the data root's open window to the front and ends with status 0", async () => {
      const env = { DBUS_SESSION_BUS_ADDRESS: bus.address, DESKTOP_STARTUP_ID: "varkona-launch-test_TIME0" };
      for (const [app, want] of [[school, [false, true]], [shop, [true, false]], [school, [false, true]]]) {
        const again = await runBinary({ sandbox: app.sandbox, env });
        assert.deepEqual({ code: again.code, signal: again.signal }, { code: 0, signal: null }, again.stderr);
        assert.equal(again.stdout, "");
        assert.equal(again.stderr, `Varkona ERP is open on the data root ${app.dirs.dataRoot} already: its window is brought to the front.\n`);
        await waitForFocus([shop, school], want);
      }
      // The same pages, neither reloaded nor opened again.
      for (const app of [shop, school]) {
        assert.equal(await app.script("return window.__launchMarker === location.href"), true);
        assert.equal(app.program.exitCode, null);
      }
      await school.screenshot("launch-again-raised");
    });

    it("takes every spelling of the data root for the same one", async () => {
      const spelled = `${shop.dirs.dataRoot}/./`;
      const again = await runBinary({ sandbox: shop.sandbox, env: { DBUS_SESSION_BUS_ADDRESS: bus.address, VELK_DATA_DIR: spelled } });
      assert.equal(again.code, 0, again.stderr);
      await waitForFocus([shop, school], [true, false]);
    });

    it("opens a window again on a data root whose window has closed", async () => {
      await school.session.close().catch(() => {});
      assert.deepEqual(await withTimeout(school.exited, 30_000, "program exit"), { code: 0, signal: null });
      await school.close({ keepFiles: true });
      closedSchool = school.sandbox;
      school = await openApp({ attach: true, env: { ...closedSchool.env, DBUS_SESSION_BUS_ADDRESS: bus.address } });
      await school.waitForFrontEnd();
      assert.equal(school.program.exitCode, null);
    });
  });

  it("starts a window of its own where there is no session bus", async () => {
    const first = await openApp({ attach: true, env: { DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/varkona-no-bus" } });
    let second;
    try {
      await first.waitForFrontEnd();
      second = await openApp({
        attach: true,
        env: { DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/varkona-no-bus", VELK_DATA_DIR: first.dirs.dataRoot },
      });
      await second.waitForFrontEnd();
      const paths = await Promise.all([first, second].map((app) => app.invoke("get_app_paths")));
      assert.deepEqual(paths.map((p) => p.value.data_root), [first.dirs.dataRoot, first.dirs.dataRoot]);
      assert.equal(first.program.exitCode, null);
    } finally {
      await second?.close();
      await first.close();
    }
  });
});
