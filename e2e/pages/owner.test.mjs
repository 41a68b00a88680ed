// An owner's first day: sign-up on a fresh device, the full menu, sign-out
// and sign-in again from the profile picker, settings, administration and
// the profile page.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";
import { byTestId, clickButton, go, menuEntries, openMenuEntry, pathname, press, signInFromPicker, signOut, signUpOwner, textOf, type, waitForPath } from "./people.mjs";

const ann = { firstName: "Ann", lastName: "Owner", email: "ann@corner.example", username: "ann", password: "s3cret-pass", company: "Corner Shop" };

describe("owner sign-up and daily pages", () => {
  let app;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
  });

  after(async () => {
    await app?.close();
  });

  it("lands a fresh device on the sign-in page with no profiles", async () => {
    await waitForPath(app, "/sign-in");
    await app.waitForText("No saved profiles on this device yet.");
    await app.screenshot("pages-fresh-sign-in");
  });

  it("signs an owner up and shows the whole menu", async () => {
    await signUpOwner(app, ann);
    await app.session.wait(async () => (await menuEntries(app)).length === 16, 20_000, "the owner's menu");
    const entries = await menuEntries(app);
    assert.equal(entries[0], "Dashboard");
    assert.ok(entries.includes("Administration"));
    assert.equal(await textOf(app, '[data-testid="page-title"]'), "Dashboard");
    await app.screenshot("pages-owner-dashboard");
  });

  it("signs out to the profile picker with the Recent badge", async () => {
    await signOut(app);
    await app.waitForText("Select your profile — password only when you continue.");
    await app.session.wait(async () => (await textOf(app, '[data-testid="profile-badge"]')) === "Recent", 20_000, "the Recent badge");
    await app.screenshot("pages-profile-picker");
  });

  it("refuses a wrong password and signs in with the right one", async () => {
    await signInFromPicker(app, ann, "wrong-password");
    await app.waitForText("Incorrect password. Try again.");
    assert.equal(await pathname(app), "/sign-in");
    await type(app, "password-input", ann.password);
    await clickButton(app, "Continue");
    await waitForPath(app, "/dashboard");
    const recent = await app.script("return JSON.parse(localStorage.getItem('vk_recent_user_ids'))");
    assert.equal(recent.length, 1);
  });

  it("shows the back end's health, paths and collections on the settings page", async () => {
    await go(app, "/settings");
    await app.waitForText(" — OK");
    await press(app, "settings-advanced-toggle");
    const paths = await app.text('[data-testid="backend-paths"]');
    assert.ok(paths.includes(`Root: ${app.dirs.dataRoot}`), paths);
    assert.match(await textOf(app, '[data-testid="backend-collections"]'), /^\d+ collection file\(s\) on disk \(\d+ documents\)$/);
    await app.screenshot("pages-settings");
  });

  it("opens every tab of the administration page", async () => {
    await openMenuEntry(app, "Admin & insights", "Administration");
    await waitForPath(app, "/admin");
    await app.session.wait(async () => (await textOf(app, '[data-testid="admin-title"]')) === ann.company, 20_000);
    for (const tab of ["company", "join", "members", "settings", "backup", "receipt", "local-users"]) {
      await press(app, `admin-tab-${tab}`);
      await byTestId(app, `admin-panel-${tab}`);
      await app.screenshot(`pages-admin-${tab}`);
    }
    await app.waitForText("Users (");
  });

  it("keeps a profile change over a reload", async () => {
    await go(app, "/profile");
    await app.waitForText("Signed in as");
    await type(app, "profile-phone", "+263 77 123 4567");
    await clickButton(app, "Save profile");
    await app.waitForText("Profile saved successfully");
    await app.script("window.location.reload()");
    await app.waitForFrontEnd();
    await app.waitForText("Signed in as");
    const phone = await app.session.wait(async () => {
      const value = await (await byTestId(app, "profile-phone")).getAttribute("value");
      return value || null;
    }, 20_000);
    assert.equal(phone, "+263 77 123 4567");
    await app.screenshot("pages-profile");
  });
});
