// Start-up and exit of the desktop program: the set-up step's failure, the
// exit status when the window closes, what a closed window leaves behind,
// and no inspector port without --automation.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { freePort, makeSandbox, openApp, portOpen, repoRoot, runBinary, withTimeout } from "../lib/harness.mjs";
import { signUpOwner, waitForPath } from "../pages/people.mjs";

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

  it("keeps every change, frees the data root and keeps the page's storage once the window has closed", async () => {
    const sandbox = makeSandbox();
    const { dirs } = sandbox;
    // Both windows on the same folders.
    const env = { HOME: dirs.home, XDG_DATA_HOME: dirs.data, XDG_CACHE_HOME: dirs.cache, XDG_CONFIG_HOME: dirs.config,
                  XDG_RUNTIME_DIR: dirs.runtime, VELK_DATA_DIR: dirs.dataRoot, VARKONA_DOWNLOAD_DIR: dirs.downloads };
    const docsOf = (n) => Array.from({ length: n }, (_, k) => ({ _id: `doc-${k}`, n: k }));
    // The store may add its own members (the organisation): what was written, as it was.
    const written = (docs) => docs.map(({ _id, n }) => ({ _id, n }));
    try {
      const first = await openApp({ attach: true, env });
      try {
        await first.waitForFrontEnd();
        await waitForPath(first, "/sign-in");
        await signUpOwner(first, { firstName: "Exit", lastName: "Owner", email: "exit@owner.example", username: "exit", password: "s3cret-pass", company: "Exit Co" });
        // Writes one after the other, the window closed straight after the last.
        for (const n of [1, 2, 3, 4, 5]) {
          const wrote = await first.invoke("write_collection", { collection: "exit_check", docs: docsOf(n) });
          assert.equal(wrote.ok, true, JSON.stringify(wrote));
        }
        await first.script(`localStorage.setItem("exit_check", "kept")`);
        await first.session.close().catch(() => {});
        assert.deepEqual(await withTimeout(first.exited, 15_000, "program exit"), { code: 0, signal: null });
      } finally {
        await first.close();
      }

      // Nobody holds the data root's lock: it is taken at once.
      const lock = spawnSync("flock", ["--nonblock", "--exclusive", join(dirs.dataRoot, "varkona.lock"), "true"]);
      assert.equal(lock.status, 0, "the data root's lock is free");
      // Another process reads every change.
      const runner = process.env.VARKONA_CMD ?? join(repoRoot, "build", "varkona-cmd");
      const read = spawnSync(runner, { env: sandbox.env, encoding: "utf8",
                                       input: `${JSON.stringify({ cmd: "read_collection", args: { collection: "exit_check" } })}\n` });
      assert.equal(read.status, 0, read.stderr);
      const reply = JSON.parse(read.stdout);
      assert.equal(reply.ok, true, read.stdout);
      assert.deepEqual(written(reply.reply), docsOf(5));

      // The next window finds both the records and the page's own storage.
      const second = await openApp({ attach: true, env });
      try {
        await second.waitForFrontEnd();
        const back = await second.invoke("read_collection", { collection: "exit_check" });
        assert.equal(back.ok, true, back.error);
        assert.deepEqual(written(back.value), docsOf(5));
        assert.equal(await second.script(`return localStorage.getItem("exit_check")`), "kept");
      } finally {
        await second.close();
      }
    } finally {
      sandbox.remove();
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
