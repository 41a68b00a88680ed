// The selected tab stays in view, at both widths, on the rows of tabs that run
// past a narrow window: /admin opened on its last tab by its link, and
// "Members" (/admin) and "Classes" (/school) chosen as a person does, the row
// scrolled by hand until the tab shows, then a click. Each time the tab must
// lie wholly inside the row's visible box (between its scroll buttons) once
// the page has settled: its counts arrived, its scroll buttons shown.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By } from "selenium-webdriver";
import { clickWhenFree, go, openAsNewOwner, waitForPath, windowWidth } from "./people.mjs";
import { PAGE_CHECKS, settled } from "./every-route.mjs";

const owner = { firstName: "Tendai", lastName: "Tabs", email: "tendai@tabrow.example", username: "tendai", password: "owner-pass-1", company: "Tab Row Traders" };

/** Resizes the window and waits until the page has the new width (growing as well as shrinking). */
async function resize(app, width) {
  await windowWidth(app, width);
  await app.session.wait(async () => Math.abs((await app.script("return window.innerWidth")) - width) <= 20, 20_000, `width ${width}`);
}

/** The selected tabs out of view, asked until none is (the row settles) or the asking ends. */
async function outOfView(app) {
  let found = [];
  for (let i = 0; i < 20; i++) {
    found = await app.script(PAGE_CHECKS + "return tabsOutOfView();");
    if (!found.length) return found;
    await app.session.sleep(150);
  }
  return found;
}

/** The selected tab's label, once the row shows one. */
const selected = (app) =>
  app.session.wait(() => app.script("const t = [...document.querySelectorAll('[role=tab][aria-selected=true]')].find((x) => x.offsetParent !== null); return t ? t.textContent.trim() : null;"), 20_000, "a selected tab");

/** Scrolls the row by hand until the tab whose label starts with `label` shows at its edge, then clicks it. */
async function chooseAfterScrolling(app, label) {
  const picked = await app.session.wait(() => app.script(`
    const tab = [...document.querySelectorAll('[role=tab]')].find((t) => t.offsetParent !== null && (t.textContent || '').trim().startsWith(arguments[0]));
    if (!tab) return null;
    const scroller = tab.closest('.MuiTabs-scroller');
    const row = scroller.getBoundingClientRect(), t = tab.getBoundingClientRect();
    // Just enough for the tab to show at the row's right edge, as a person's swipe leaves it (a swipe
    // begins with a wheel or touch event on the row).
    scroller.dispatchEvent(new WheelEvent('wheel', { deltaX: t.right - row.right, bubbles: true }));
    if (t.right > row.right) scroller.scrollLeft += t.right - row.right + 2;
    // The row itself clear of the fixed top bar of a narrow window.
    scroller.closest('.MuiTabs-root').scrollIntoView({ block: 'center', inline: 'nearest' });
    tab.setAttribute('data-e2e-pick', '1');
    return true;`, label), 20_000, `tab ${label}`);
  assert.ok(picked);
  await app.session.sleep(150);
  const where = await app.script("const t = document.querySelector('[data-e2e-pick]').getBoundingClientRect(); const s = document.querySelector('[data-e2e-pick]').closest('.MuiTabs-scroller').getBoundingClientRect(); return [t.left, t.right, t.top, t.bottom, s.left, s.right, innerWidth, innerHeight].map(Math.round);");
  await clickWhenFree(app, () => app.session.findElement(By.css("[data-e2e-pick]"))).catch(async (err) => {
    await app.screenshot(`tabs-click-failed-${label}`);
    throw new Error(`${err.name} ${JSON.stringify(where)}`);
  });
  await app.script("document.querySelector('[data-e2e-pick]')?.removeAttribute('data-e2e-pick')");
}

describe("the selected tab stays in view", () => {
  let app;
  before(async () => {
    app = await openAsNewOwner(owner);
  });
  after(() => app?.close());

  for (const width of [420, 1280]) {
    it(`keeps the tab opened by a link in view at ${width} px`, async () => {
      await resize(app, width);
      await go(app, "/dashboard");
      // A link inside the front end to the row's last tab.
      await app.script("window.history.pushState({}, '', '/admin?tab=local-users'); window.dispatchEvent(new PopStateEvent('popstate'));");
      await waitForPath(app, "/admin");
      await settled(app);
      assert.match(await selected(app), /^Local users/);
      assert.deepEqual(await outOfView(app), []);
      await app.screenshot(`tabs-link-admin-${width}`);
    });

    for (const [route, label] of [["/admin", "Members"], ["/school", "Classes"]]) {
      it(`keeps ${label} in view on ${route} when chosen after scrolling at ${width} px`, async () => {
        await resize(app, width);
        await go(app, "/dashboard");
        await go(app, route);
        await settled(app);
        await chooseAfterScrolling(app, label);
        await settled(app);
        assert.match(await selected(app), new RegExp(`^${label}`));
        assert.deepEqual(await outOfView(app), []);
        await app.screenshot(`tabs-chosen${route.replaceAll("/", "-")}-${width}`);
      });
    }
  }
});
