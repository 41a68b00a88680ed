// People of a company as the owner and a member meet the frame: where a
// waiting member stands, the owner's waiting count, page titles, the menu's
// logs and notifications, the module-access dialog, local users, the
// profile's user name, the brand colour and the settings page.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { byTestId, clickButton, clickText, go, menuEntries, openAs, press, snap, textOf, type, waitForPath, windowWidth } from "./people.mjs";

const olga = { firstName: "Olga", lastName: "Owner", email: "olga@bakery.example", username: "olga", password: "owner-pass-1", company: "Bakery Ltd" };
const mike = { firstName: "Mike", lastName: "Member", email: "mike@bakery.example", username: "mike", password: "member-pass-1" };
const pat = { email: "pat@other.example", password: "other-pass-1", firstName: "Pat", lastName: "Other", companyName: "Other Co" };
const vic = { email: "vic@other.example", password: "vic-pass-1", firstName: "Vic", lastName: "Visitor" };

async function ok(app, command, args = {}) {
  const r = await app.invoke(command, args);
  assert.equal(r.ok, true, `${command}: ${JSON.stringify(r.error)}`);
  return r.value;
}

/** Presses a side-menu entry by its title. */
async function menuEntry(app, title) {
  const pressed = await app.script(
    "const e = [...document.querySelectorAll('[data-testid=side-drawer] [data-testid=menu-entry]')].find((x) => x.textContent.trim() === arguments[0]); if (e) { e.scrollIntoView({ block: 'center' }); e.click(); } return !!e;",
    title,
  );
  assert.equal(pressed, true, `menu entry ${title}`);
}

const signInAs = async (app, person, path = "/dashboard") => {
  await ok(app, "auth_login", { identifier: person.email, password: person.password });
  await openAs(app, path);
};

describe("members and the frame", () => {
  let app;
  let company;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    const reg = await ok(app, "auth_register_owner", { ...olga, companyName: olga.company });
    company = reg.user.companyId;
    // Another company on the same computer, with a person waiting to join it.
    const other = await ok(app, "auth_register_owner", pat);
    await ok(app, "auth_register_join", { ...vic, companyId: other.user.companyId, companyName: pat.companyName, ownerId: other.user.id });
    await ok(app, "auth_register_join", { ...mike, companyId: company, companyName: olga.company, ownerId: reg.user.id });
  });

  after(async () => {
    await app?.close();
  });

  it("tells a waiting member on every page, and shows their own profile", async () => {
    await openAs(app, "/dashboard");
    await app.waitForText("Waiting for approval");
    await app.waitForText(`Your request to join ${olga.company} is waiting for the owner's approval.`);
    await snap(app, "standing-pending-dashboard");
    await go(app, "/profile");
    await app.waitForText("Waiting for approval");
    await app.session.wait(async () => (await textOf(app, '[data-testid="profile-signed-in-as"]')) === "Signed in as Mike Member", 20_000);
    const email = await app.script("return [...document.querySelectorAll('input')].map((i) => i.value).includes(arguments[0])", mike.email);
    assert.equal(email, true);
    await snap(app, "standing-pending-profile");
    await go(app, "/finance");
    await app.waitForText("Not allowed");
    await app.waitForText("Waiting for approval");
  });

  it("shows the owner the waiting count on Administration and human titles; logs and notifications only by address", async () => {
    await signInAs(app, olga);
    await app.session.wait(async () => (await textOf(app, '[data-testid="menu-entry-badge"]')) === "1", 20_000, "waiting count");
    const entries = await menuEntries(app);
    assert.ok(!entries.includes("Notifications") && !entries.includes("Logs"), entries.join());
    assert.equal(await textOf(app, '[data-testid="menu-section-waiting"]'), "1");
    await clickText(app, "Admin & insights", "span");
    await app.script("document.querySelector('[data-testid=menu-entry-badge]').scrollIntoView({ block: 'center' })");
    await snap(app, "standing-owner-waiting-count");
    const titles = [
      ["/pos", "Point of sale"],
      ["/hr", "HR & payroll"],
      ["/crm", "CRM"],
      ["/it", "IT"],
      ["/admin", "Administration"],
    ];
    for (const [path, title] of titles) {
      await go(app, path);
      await app.session.wait(async () => (await textOf(app, '[data-testid="page-title"]')) === title, 20_000, `title of ${path}`);
    }
    await go(app, "/logs");
    await app.session.wait(async () => (await textOf(app, '[data-testid="page-title"]')) === "Logs", 20_000, "title of /logs");
    await go(app, "/notifications");
    await waitForPath(app, "/notifications");
  });

  it("tells a declined member so and lets them ask again", async () => {
    await go(app, "/admin");
    await press(app, "admin-tab-join");
    await app.waitForText(mike.email);
    await clickButton(app, "Reject");
    await app.waitForText("Join request rejected");
    await ok(app, "auth_logout");
    await signInAs(app, mike);
    await app.waitForText("Request declined");
    await snap(app, "standing-declined");
    await press(app, "ask-again");
    await app.waitForText("Waiting for approval");
  });

  it("offers only assignable modules and shows that the owner has every module", async () => {
    await ok(app, "auth_logout");
    await signInAs(app, olga, "/admin");
    await press(app, "admin-tab-join");
    await app.waitForText(mike.email);
    await clickButton(app, "Approve");
    await app.waitForText("Join request approved successfully");
    await press(app, "admin-tab-members");
    await app.waitForText("Mike Member");
    await byTestId(app, "owner-every-module");
    const cards = await app.session.findElements({ css: '[data-testid="member-card"]' });
    for (const card of cards) {
      if ((await card.getText()).includes("Mike Member")) await (await card.findElement({ xpath: ".//button[normalize-space(.)='Manage access']" })).click();
    }
    await byTestId(app, "module-pos");
    const offered = await app.script("return [...document.querySelectorAll('[data-testid^=module-]')].map((e) => e.dataset.testid)");
    assert.ok(!offered.includes("module-admin") && !offered.includes("module-dashboard"), offered.join());
    await snap(app, "standing-module-access");
    await clickButton(app, "Cancel");
  });

  it("lists only the owner's own people in Local users and tells a refused deletion once", async () => {
    const users = await ok(app, "read_collection", { collection: "users" });
    await ok(app, "write_collection", { collection: "users", docs: [...users, { _id: "loose", id: "loose", email: "loose@nowhere.example", firstName: "Loose", lastName: "Person", fullName: "Loose Person" }] });
    await press(app, "admin-tab-local-users");
    const usersTab = await app.session.wait(until.elementLocated(By.xpath("//button[starts-with(normalize-space(.), 'Users (')]")), 20_000);
    await usersTab.click();
    await app.waitForText("loose@nowhere.example");
    const rows = await app.script("return [...document.querySelectorAll('[data-testid=local-user-row]')].map((e) => e.innerText)");
    const shown = rows.join("\n");
    for (const name of ["Olga Owner", "Mike Member", "loose@nowhere.example"]) assert.ok(shown.includes(name), `${name} in ${shown}`);
    for (const name of ["Pat Other", "Vic Visitor"]) assert.ok(!shown.includes(name), `${name} not in ${shown}`);
    for (const row of await app.session.findElements(By.css('[data-testid="local-user-row"]'))) {
      if ((await row.getText()).includes("loose@nowhere.example")) await (await row.findElement(By.css("button"))).click();
    }
    await clickButton(app, "Remove");
    await app.session.wait(async () => (await textOf(app, '[data-testid="admin-message"]')) !== null, 20_000);
    assert.equal(await textOf(app, '[data-testid="admin-message"]'), "Cannot delete a user of another organisation");
    await snap(app, "standing-local-users");
  });

  it("refuses a brand colour that is not a colour, takes a good one at once, and offers no dark mode", async () => {
    await go(app, "/dashboard");
    await openAs(app, "/admin");
    await press(app, "admin-tab-settings");
    await byTestId(app, "brand-colour-input");
    assert.equal(await app.script("return document.body.innerText.includes('Prefer dark mode')"), false);
    await type(app, "brand-colour-input", "red; background: url(x)");
    await app.waitForText("Enter a colour as # and 3 or 6 hex digits");
    assert.equal(await (await byTestId(app, "save-appearance")).isEnabled(), false);
    await type(app, "brand-colour-input", "#aa3300");
    await press(app, "save-appearance");
    await app.waitForText("Theme settings saved");
    // The pointer rests on the button after the click; its hover shade is darker.
    await app.session.actions().move({ x: 1, y: 1 }).perform();
    await app.session.wait(
      async () => (await app.script("return getComputedStyle(document.querySelector('[data-testid=save-appearance]')).backgroundColor")) === "rgb(170, 51, 0)",
      20_000,
      "primary colour",
    );
    await snap(app, "standing-brand-colour");
  });

  it("saves a user name that signs in and shows a new name in the header at once", async () => {
    await go(app, "/profile");
    await app.session.wait(async () => (await (await byTestId(app, "profile-username")).getAttribute("value")) === "olga", 20_000, "stored user name");
    await type(app, "profile-username", "olga.b");
    await type(app, "profile-first-name", "Olgita");
    await press(app, "profile-save");
    await app.waitForText("Profile saved successfully");
    await app.session.wait(async () => (await textOf(app, '[data-testid="account-menu-button"]'))?.includes("Olgita Owner"), 20_000, "side menu name");
    await app.session.wait(async () => (await textOf(app, '[data-testid="page-title"]')) === "My profile", 20_000);
    assert.ok((await app.text("main")).includes("Olgita Owner"), "header name");
    await snap(app, "standing-profile-renamed");
    await ok(app, "auth_logout");
    await ok(app, "auth_login", { identifier: "olga.b", password: olga.password });
  });

  it("speaks plainly on the settings page and refreshes the collection count after a restore", async () => {
    await ok(app, "write_collection", { collection: "tasks", docs: [{ _id: "restored-task", title: "Count me" }] });
    await openAs(app, "/settings");
    await app.waitForText("Version ");
    await app.waitForText(" — OK: the app's data service is running");
    await press(app, "settings-advanced-toggle");
    await app.session.wait(async () => (await app.text('[data-testid="backend-paths"]')).includes(`Root: ${app.dirs.dataRoot}`), 20_000);
    await snap(app, "standing-settings-advanced");
    await press(app, "backup-button");
    const [name] = await app.waitForDownload((n) => n.endsWith(".velk"));
    // Take the task away again; the restore brings it back and the count follows without a reload.
    await ok(app, "write_collection", { collection: "tasks", docs: [] });
    await press(app, "settings-refresh-status");
    const documents = async () => Number(/\((\d+) documents\)/.exec(await textOf(app, '[data-testid="backend-collections"]'))?.[1] ?? -1);
    await app.session.wait(async () => (await app.text('[data-testid="backend-collections"]')) !== "", 20_000);
    const before = await documents();
    await (await byTestId(app, "restore-input")).sendKeys(`${app.dirs.downloads}/${name}`);
    await app.waitForText("Restore complete (existing data kept): ");
    await app.session.wait(async () => (await documents()) === before + 1, 20_000, "collection count after the restore");
    await openAs(app, "/admin");
    await press(app, "admin-tab-backup");
    await app.waitForText("The save dialog lets you choose the folder");
    assert.equal(await app.script("return /Chrome|Edge|Firefox|Safari/.test(document.body.innerText)"), false);
  });
  it("lets a declined member create a company of their own and work in it as its owner at once", async () => {
    await ok(app, "auth_logout");
    await signInAs(app, pat, "/admin");
    await press(app, "admin-tab-join");
    await app.waitForText(vic.email);
    await clickButton(app, "Reject");
    await app.waitForText("Join request rejected");
    await ok(app, "auth_logout");
    await signInAs(app, vic);
    await app.waitForText("Request declined");
    assert.ok(!(await menuEntries(app)).includes("Administration"), "no Administration while declined");
    await press(app, "create-own-company");
    assert.equal(await (await byTestId(app, "own-company-create")).isEnabled(), false, "no company without a name");
    await type(app, "own-company-name", "Vic's Garage");
    await snap(app, "standing-own-company-dialog");
    await press(app, "own-company-create");
    await waitForPath(app, "/dashboard");
    // The owner's frame without a reload or a new sign-in: the menu, the
    // header's name, no standing message.
    await app.session.wait(async () => (await menuEntries(app)).includes("Administration"), 20_000, "Administration entry");
    assert.equal(await app.script("return !!document.querySelector('[data-testid=member-standing]')"), false);
    assert.equal(await app.script("return performance.getEntriesByType('navigation').length"), 1);
    await snap(app, "standing-own-company-owner");
    await menuEntry(app, "Administration");
    await waitForPath(app, "/admin");
    await app.session.wait(async () => (await textOf(app, '[data-testid="page-title"]')) === "Administration", 20_000);
    await app.waitForText("Vic's Garage");
    await snap(app, "standing-own-company-admin");
    await windowWidth(app, 420);
    await go(app, "/dashboard");
    await snap(app, "standing-own-company-narrow");
    await windowWidth(app, 1280);
    const panel = await ok(app, "admin_load_panel_cmd");
    assert.equal(panel.isOwner, true);
    assert.equal(panel.org.name, "Vic's Garage");
    assert.notEqual(panel.companyContext.companyId, (await ok(app, "org_search_cmd", { query: pat.companyName })).data[0]._id);
  });
});
