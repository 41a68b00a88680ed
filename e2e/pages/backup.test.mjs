// A backup saved on one device and restored into a fresh data root.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openApp } from "../lib/harness.mjs";
import { byTestId, go, press, signOut, signUpOwner, textOf, waitForPath } from "./people.mjs";

const first = { firstName: "Fay", lastName: "First", email: "fay@one.example", username: "fay", password: "first-pass-1", company: "First Co" };
const second = { firstName: "Sam", lastName: "Second", email: "sam@two.example", username: "sam", password: "second-pass-1", company: "Second Co" };

describe("backup and restore", () => {
  const keep = mkdtempSync(join(tmpdir(), "varkona-backup-"));
  let archivePath;
  let app;

  after(async () => {
    await app?.close();
    rmSync(keep, { recursive: true, force: true });
  });

  it("saves a .velk archive with the database files", async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await signUpOwner(app, first);
    await go(app, "/settings");
    await app.waitForText(" — OK");
    await press(app, "backup-button");
    const [name] = await app.waitForDownload((n) => n.endsWith(".velk"));
    assert.match(name, /^varkona-\d{4}-\d{2}-\d{2}\.velk$/);
    await app.waitForText(`Backup downloaded as ${name}`);
    archivePath = join(keep, name);
    copyFileSync(join(app.dirs.downloads, name), archivePath);
    const archive = JSON.parse(readFileSync(archivePath, "utf8"));
    assert.equal(archive.format, "varkona-backup");
    assert.equal(archive.version, 1);
    assert.ok(Object.keys(archive.server.files).length > 0);
    assert.ok(!("session.json" in archive.server.files));
    await app.close();
    app = null;
  });

  it("merges the archive into a fresh data root", async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await signUpOwner(app, second);
    await go(app, "/settings");
    await app.waitForText(" — OK");
    await (await byTestId(app, "restore-input")).sendKeys(archivePath);
    await app.waitForText("Restore complete (existing data kept): ");
    const message = await textOf(app, '[data-testid="settings-message"]');
    assert.match(message, /Database: [1-9]\d* records added, \d+ skipped/);
    await app.screenshot("pages-restore");
    await signOut(app);
    await app.waitForText("Fay First");
    await app.waitForText("Sam Second");
  });
});
