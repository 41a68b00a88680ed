// Every route at 1280x800 as a member with one module: no control on it is
// one the back end refuses. The owner approves a member and gives them one
// module at a time; on each route the member finds no refusal shown outside
// the notes beside disabled controls, and the settings the owner alone may
// change (school and finance settings) offer no live Save.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";
import { ROUTES, settled } from "./every-route.mjs";
import { clickButton, commandData, go, press, signInFromPicker, signOut, signUpMember, signUpOwner, snap, waitForPath } from "./people.mjs";

const owner = { firstName: "Rudo", lastName: "Owner", email: "rudo@rights.example", username: "rudo", password: "owner-pass-1", company: "Rights Works" };
const member = { firstName: "Tawa", lastName: "Member", email: "tawa@rights.example", username: "tawa", password: "member-pass-1" };

/** Refusals the page shows that are not the notes beside disabled controls. */
const REFUSALS_SHOWN = `
  const found = [];
  const refusal = /module is not enabled for your account|Only the organisation owner can|Not signed in/;
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const el = node.parentElement;
    if (!el || !refusal.test(node.data) || el.closest('[data-testid=refusal-note]')) continue;
    if (el.checkVisibility && !el.checkVisibility({ visibilityProperty: true })) continue;
    found.push(node.data.trim().slice(0, 120));
  }
  return found;
`;

/** The visible, enabled buttons whose text is one of the labels. */
const LIVE_BUTTONS = `
  const labels = arguments[0];
  return [...document.querySelectorAll('button')]
    .filter((b) => b.offsetParent !== null && !b.disabled && labels.includes((b.textContent || '').trim()))
    .map((b) => (b.textContent || '').trim());
`;

async function openTab(app, label) {
  await app.session.wait(async () => {
    const tabs = await app.session.findElements({ xpath: `//*[@role='tab'][starts-with(normalize-space(.), '${label}')]` });
    for (const t of tabs) if (await t.isDisplayed()) return (await t.click(), true);
    return false;
  }, 20_000, `tab ${label}`);
  await settled(app);
}

describe("every route as a member with one module", () => {
  let app;
  let memberId;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await signUpOwner(app, owner);
    await signOut(app);
    await signUpMember(app, member, owner.company);
    await signOut(app);
    await signInFromPicker(app, owner);
    await waitForPath(app, "/dashboard");
    await go(app, "/admin");
    await press(app, "admin-tab-join");
    await app.waitForText(member.email);
    await clickButton(app, "Approve");
    await app.waitForText("Join request approved successfully");
    const members = await commandData(app, "users_get_members_cmd");
    memberId = members.find((m) => (m.email ?? m.emailAddress ?? "") === member.email || JSON.stringify(m).includes(member.email))?.id;
    assert.ok(memberId, "the member's id");
    await signOut(app);
  });

  after(async () => {
    await app?.close();
  });

  for (const module of ["finance", "school", "payroll", "pos"]) {
    it(`offers a member with ${module} alone no control the back end refuses`, async () => {
      await signInFromPicker(app, owner);
      await waitForPath(app, "/dashboard");
      await commandData(app, "admin_update_user_modules_cmd", { input: { userId: memberId, allowedModules: [module] } });
      await signOut(app);
      await signInFromPicker(app, member);
      await waitForPath(app, "/dashboard");
      await app.session.manage().window().setRect({ width: 1280, height: 800 });
      const problems = [];
      for (const route of ROUTES) {
        await go(app, route);
        await settled(app);
        for (const text of await app.script(REFUSALS_SHOWN)) problems.push(`${route}: shows "${text}"`);
      }
      // The settings only the owner may change offer no live Save.
      if (module === "school") {
        await go(app, "/school");
        await settled(app);
        await openTab(app, "Settings");
        for (const b of await app.script(LIVE_BUTTONS, ["Save settings"])) problems.push(`/school: live "${b}"`);
        await snap(app, "rights-member-school-settings");
      }
      if (module === "finance") {
        await go(app, "/finance");
        await settled(app);
        await openTab(app, "Settings");
        for (const b of await app.script(LIVE_BUTTONS, ["Save", "Save ledger settings"])) problems.push(`/finance: live "${b}"`);
        await snap(app, "rights-member-finance-settings");
      }
      if (module === "payroll") {
        await go(app, "/payroll");
        await settled(app);
        for (const b of await app.script(LIVE_BUTTONS, ["Open HR"])) problems.push(`/payroll: live "${b}"`);
        await snap(app, "rights-member-payroll");
      }
      await go(app, "/dashboard");
      await settled(app);
      await snap(app, `rights-member-dashboard-${module}`);
      await signOut(app);
      assert.equal(problems.length, 0, `\n${problems.join("\n")}`);
    });
  }
});
