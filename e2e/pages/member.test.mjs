// A member asks to join, the owner approves and assigns modules, and the
// member then sees exactly those modules.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";
import { clickButton, clickText, go, menuEntries, press, signInFromPicker, signOut, signUpMember, signUpOwner, snap, waitForPath } from "./people.mjs";

const owner = { firstName: "Olga", lastName: "Owner", email: "olga@bakery.example", username: "olga", password: "owner-pass-1", company: "Bakery Ltd" };
const member = { firstName: "Mike", lastName: "Member", email: "mike@bakery.example", username: "mike", password: "member-pass-1" };

describe("joining a company", () => {
  let app;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await signUpOwner(app, owner);
    await signOut(app);
  });

  after(async () => {
    await app?.close();
  });

  it("lets a member ask to join; a pending member has only the dashboard", async () => {
    await signUpMember(app, member, owner.company);
    await app.session.wait(async () => (await menuEntries(app)).join() === "Dashboard", 20_000, "pending member's menu");
    await go(app, "/admin");
    await app.waitForText("Not allowed");
    await signOut(app);
  });

  it("lets the owner approve the request and assign modules", async () => {
    await signInFromPicker(app, owner);
    await waitForPath(app, "/dashboard");
    await go(app, "/admin");
    await press(app, "admin-tab-join");
    await app.waitForText(member.email);
    await clickButton(app, "Approve");
    await app.waitForText("Join request approved successfully");
    await press(app, "admin-tab-members");
    await app.waitForText("Mike Member");
    const cards = await app.session.findElements({ css: '[data-testid="member-card"]' });
    let opened = false;
    for (const card of cards) {
      if ((await card.getText()).includes("Mike Member")) {
        await (await card.findElement({ xpath: ".//button[normalize-space(.)='Manage access']" })).click();
        opened = true;
      }
    }
    assert.ok(opened, "the member's card");
    await press(app, "module-pos");
    await press(app, "module-inventory");
    await press(app, "modules-save");
    await app.waitForText("Access updated");
    await snap(app, "pages-admin-members");
    await signOut(app);
  });

  it("shows the member exactly the assigned modules and refuses the others", async () => {
    await signInFromPicker(app, member);
    await waitForPath(app, "/dashboard");
    await app.session.wait(async () => (await menuEntries(app)).length === 3, 20_000, "member's menu");
    assert.deepEqual(await menuEntries(app), ["Dashboard", "Point of sale", "Inventory"]);
    await clickText(app, "Point of sale", "p");
    await waitForPath(app, "/pos");
    assert.equal(await app.script("return !!document.querySelector('[data-testid=not-allowed]')"), false);
    await go(app, "/finance");
    await app.waitForText("Not allowed");
    await app.waitForText("Finance & Accounting");
    await snap(app, "pages-member-not-allowed");
  });
});
