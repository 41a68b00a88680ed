// Start-up and exit of the desktop program: the set-up step's failure, the
// exit status when the window closes, and no inspector port without
// --automation.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { freePort, makeSandbox, openApp, portOpen, runBinary, withTimeout } from "../lib/harness.mjs";

describe("start-up and exit", () => {
  it("ends with status 101 and the set-up text when the data root cannot be made", async () => {
    const sandbox = makeSandbox();
    try {
      const blocker = join(sandbox.dirs.root, "not-a-folder");
      writeFileSync(blocker, "x");
      const r = await runBinary({ sandbox, env: { VELK_DATA_DIR: blocker } });
      assert.equal(r.code, 101);
      assert.match(r.stderr, /^Failed to setup app: error encountered during setup hook: create db dir: /m);
    } finally {
      sandbox.remove();
    }
  });

  it("refuses unknown program arguments", async () => {
    const r = await runBinary({ args: ["--inspect"] });
    assert.equal(r.code, 2);
    assert.match(r.stderr, /usage: .* \[--automation\]/);
  });

  it("exits with status 0 when the window closes", async () => {
    const app = await openApp({ attach: true });
    try {
      await app.waitForFrontEnd();
      await app.session.close();
      const end = await withTimeout(app.exited, 15_000, "program exit");
      assert.deepEqual(end, { code: 0, signal: null });
    } finally {
      await app.close();
    }
  });

  it("opens no inspector port without --automation, whatever the environment says", async () => {
    const port = await freePort();
    const run = runBinary({ env: { WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${port}` }, timeoutMs: 4000 });
    await new Promise((r) => setTimeout(r, 2500));
    const open = await portOpen(port);
    await run.catch(() => {});
    assert.equal(open, false);
  });
});
