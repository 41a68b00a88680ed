// A new user's first minutes: the first-run sign-in page with its restore,
// sign-up refusals in the back end's words, ways back from the pages outside
// the frame, the window's back and forward, an idle sign-in page.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Key } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { byTestId, clickButton, clickText, go, openAs, pathname, press, signUpOwner, snap, type, waitForPath, windowWidth } from "./people.mjs";

const fay = { firstName: "Fay", lastName: "First", email: "fay@one.example", username: "fay", password: "first-pass-1", company: "First Co" };

const endlessAnimations = (app) =>
  app.script("return document.getAnimations().filter((a) => a.effect && a.effect.getComputedTiming().iterations === Infinity).length");

describe("first run", () => {
  const keep = mkdtempSync(join(tmpdir(), "varkona-first-run-"));
  let app;
  let archivePath;

  after(async () => {
    await app?.close();
    rmSync(keep, { recursive: true, force: true });
  });

  it("offers restore and the other sign-in views on a fresh computer, and keeps still", async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await app.waitForText("No saved profiles on this device yet.");
    await app.waitForText("Restore from backup");
    assert.equal(await endlessAnimations(app), 0);
    await snap(app, "first-run-sign-in");
    await clickButton(app, "Sign in with email or username");
    await app.waitForText("Sign in manually");
    await clickButton(app, "Back");
    await clickButton(app, "Log in with a new user");
    await clickText(app, "Pick your profile", "button");
    await app.waitForText("Restore from backup");
    await windowWidth(app, 420);
    assert.equal(await endlessAnimations(app), 0);
    await snap(app, "first-run-sign-in-narrow");
    await windowWidth(app, 1280);
  });

  it("shows the way back from docs, about and info, and steps back and forward with the window's gestures", async () => {
    for (const path of ["/docs", "/docs/users", "/about", "/info"]) {
      await openAs(app, path);
      const back = await byTestId(app, "back-to-app");
      assert.equal((await back.getText()).trim(), "Sign in", path);
    }
    await snap(app, "first-run-info-signed-out");
    await press(app, "back-to-app");
    await waitForPath(app, "/sign-in");

    await go(app, "/about");
    await go(app, "/docs");
    await app.session.actions().keyDown(Key.ALT).sendKeys(Key.ARROW_LEFT).keyUp(Key.ALT).perform();
    await waitForPath(app, "/about");
    await app.session.actions().keyDown(Key.ALT).sendKeys(Key.ARROW_RIGHT).keyUp(Key.ALT).perform();
    await waitForPath(app, "/docs");
    // The mouse's back and forward buttons, as the page receives them.
    await app.script("window.dispatchEvent(new MouseEvent('mouseup', { button: 3, bubbles: true }))");
    await waitForPath(app, "/about");
    await app.script("window.dispatchEvent(new MouseEvent('mouseup', { button: 4, bubbles: true }))");
    await waitForPath(app, "/docs");
  });

  it("makes a backup to bring to another computer", async () => {
    await openAs(app, "/sign-in");
    await signUpOwner(app, fay);
    await openAs(app, "/about");
    await app.waitForText("Back to app");
    await snap(app, "first-run-about-signed-in");
    await press(app, "back-to-app");
    await waitForPath(app, "/dashboard");
    await go(app, "/settings");
    await app.waitForText(" — OK");
    await press(app, "backup-button");
    const [name] = await app.waitForDownload((n) => n.endsWith(".velk"));
    archivePath = join(keep, name);
    copyFileSync(join(app.dirs.downloads, name), archivePath);
    await app.close();
    app = null;
  });

  it("restores that backup on a fresh computer before anyone signs up", async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await app.waitForText("Restore from backup");
    await (await byTestId(app, "first-run-restore-input")).sendKeys(archivePath);
    await app.waitForText("Restore complete (existing data kept): ");
    await app.waitForText("Fay First");
    await snap(app, "first-run-restored");
    // With an account on it, a restore while signed out is refused.
    const status = await app.script(
      "return fetch('/api/velk-backup', { method: 'POST', body: JSON.stringify({ files: {} }) }).then((r) => r.status)",
    );
    assert.equal(status, 403);
  });

  it("tells why a sign-up was refused", async () => {
    await clickButton(app, "Log in with a new user");
    await type(app, "first-name-input", "Fay");
    await type(app, "email-input", fay.email);
    await type(app, "username-input", "fay-two");
    await type(app, "password-input", "another-pass-1");
    await type(app, "company-name-input", "Second Co");
    await clickButton(app, "Create account");
    await app.session.wait(async () => (await app.script("return document.body.innerText")).includes("User already exists"), 20_000).catch(async (e) => {
      throw new Error(`${e.message}: ${await app.script("return document.body.innerText")}`);
    });
    assert.match(await app.text('[data-testid="auth-error"]'), /User already exists/);
    assert.equal(await pathname(app), "/sign-in");
    await snap(app, "first-run-sign-up-refused");
  });

  it("opens the docs from Help center in the narrow layout", async () => {
    await clickText(app, "Pick your profile", "button");
    await clickText(app, "Sign in with email or username", "button");
    await type(app, "identifier-input", fay.email);
    await type(app, "password-input", fay.password);
    await clickButton(app, "Sign in");
    await waitForPath(app, "/dashboard");
    await windowWidth(app, 420);
    await (await app.find('button[aria-label="Help"]')).click();
    await clickText(app, "Help center", "li");
    await waitForPath(app, "/docs");
    await app.waitForText("Back to app");
    await snap(app, "first-run-help-center-narrow");
    await press(app, "back-to-app");
    await waitForPath(app, "/dashboard");
    await windowWidth(app, 1280);
  });
});
