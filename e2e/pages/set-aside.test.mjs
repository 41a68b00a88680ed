// A damaged change log never locks the user out: the data root opens with
// every record before the damage, and the sign-in page and the settings
// page's app status say how many changes were set aside and where.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { appendFileSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openApp } from "../lib/harness.mjs";
import { go, signInFromPicker, signOut, signUpOwner, snap, waitForPath, windowWidth } from "./people.mjs";

const sam = { firstName: "Sam", lastName: "Safe", email: "sam@safe.example", username: "sam", password: "safe-pass-1", company: "Safe Co" };

/** Appends a record that reads as a record but does not open: the log's next number, a well-formed envelope. */
function damageLog(dataRoot) {
  const path = join(dataRoot, "log", "varkona.log");
  const text = readFileSync(path, "utf8");
  const [header, ...lines] = text.split("\n");
  const first = Number(header.split(" ")[3]);
  const records = lines.filter((l) => l.length > 0).length;
  const envelope = JSON.stringify({ v: 1, algo: "AES-256-GCM", iv: "AAAAAAAAAAAAAAAA", tag: "AAAAAAAAAAAAAAAAAAAAAA==", data: "AAAAAAAA" });
  appendFileSync(path, `${first + records} ${envelope.length} ${envelope}\n`);
}

describe("a damaged change log", () => {
  const dataRoot = mkdtempSync(join(tmpdir(), "varkona-set-aside-"));
  let app;

  after(async () => {
    await app?.close();
    rmSync(dataRoot, { recursive: true, force: true });
  });

  it("opens with the records before the damage and tells the user on the sign-in page", async () => {
    app = await openApp({ env: { VELK_DATA_DIR: dataRoot } });
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await signUpOwner(app, sam);
    await signOut(app);
    await app.close();
    app = null;
    damageLog(dataRoot);

    app = await openApp({ env: { VELK_DATA_DIR: dataRoot } });
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    const aside = readdirSync(join(dataRoot, "log")).filter((n) => n.endsWith(".set-aside"));
    assert.equal(aside.length, 1);
    const message = `1 recent change could not be read and was set aside in ${join(dataRoot, "log", aside[0])}; your other records are safe`;
    await app.waitForText(message);
    await app.waitForText("Select your profile");
    await snap(app, "set-aside-sign-in");
    await windowWidth(app, 420);
    await snap(app, "set-aside-sign-in-narrow");
    await windowWidth(app, 1280);

    await signInFromPicker(app, sam);
    await waitForPath(app, "/dashboard");
    await go(app, "/settings");
    await app.waitForText(" — OK");
    await app.waitForText(message);
    await snap(app, "set-aside-settings");
    await windowWidth(app, 420);
    await snap(app, "set-aside-settings-narrow");
    await windowWidth(app, 1280);
  });
});
