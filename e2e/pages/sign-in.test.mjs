// The sign-in page with three profiles on the device, at 1280x800 and at
// 420 px: every tile is in reach (inside the window and the panel, and the
// tile itself is what a click at its middle meets), all tiles are of one size,
// no word of a tile is broken, and a tile leads to its password.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";
import { PAGE_CHECKS } from "./every-route.mjs";
import { openAs, snap, waitForPath, windowWidth } from "./people.mjs";

const people = [
  { firstName: "Tendai", lastName: "Moyo", email: "tendai.moyo@harare-hardware.example", username: "tendai.moyo", password: "pass-tendai-1", companyName: "Harare Hardware and Building Supplies" },
  { firstName: "Chipo", lastName: "Mutasa-Ndlovu", email: "chipo@mutasa.example", username: "chipo", password: "pass-chipo-1", companyName: "Mutasa Farms" },
  { firstName: "Rudo", lastName: "Chikomo", email: "rudo.chikomo@bulawayo-traders.example", username: "rudo.chikomo", password: "pass-rudo-1", companyName: "Bulawayo Traders" },
];

const TILES = `
  const card = document.querySelector('[data-testid=profile-view]').getBoundingClientRect();
  return [...document.querySelectorAll('[data-testid=profile-tile]')].map((t) => {
    const r = t.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return { name: t.getAttribute('aria-label'), left: r.left, right: r.right, width: Math.round(r.width), height: Math.round(r.height),
      inWindow: r.left >= 0 && r.right <= window.innerWidth + 0.5, inPanel: r.left >= card.left - 0.5 && r.right <= card.right + 0.5,
      reachable: !!hit && t.contains(hit) };
  });`;

describe("sign-in with three profiles", () => {
  let app;
  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    for (const p of people) {
      const r = await app.invoke("auth_register_owner", p);
      assert.equal(r.ok, true, JSON.stringify(r.error));
      await app.invoke("auth_logout");
    }
  });
  after(() => app?.close());

  for (const width of [1280, 420]) {
    it(`keeps every profile in reach at ${width} px, on tiles of one size`, async () => {
      await windowWidth(app, width);
      await openAs(app, "/sign-in");
      await app.waitForText("Select your profile");
      await app.session.wait(async () => (await app.script("return document.querySelectorAll('[data-testid=profile-tile]').length")) === 3, 20_000, "three tiles");
      await app.script("document.querySelector('[data-testid=profile-view]').scrollIntoView({ block: 'start' })");
      const tiles = await app.script(TILES);
      await snap(app, `sign-in-three-profiles-${width}`);
      for (const t of tiles) assert.ok(t.inWindow && t.inPanel && t.reachable, `${t.name} out of reach: ${JSON.stringify(t)}`);
      assert.equal(new Set(tiles.map((t) => `${t.width}x${t.height}`)).size, 1, `tiles of one size: ${JSON.stringify(tiles)}`);
      assert.deepEqual(await app.script(PAGE_CHECKS + "return brokenWords();"), []);
      // The last tile, the one the panel's edge used to cut, asks for its password.
      await app.script("[...document.querySelectorAll('[data-testid=profile-tile]')].at(-1).click()");
      await app.waitForText("Enter your password to unlock your workspace");
    });
  }
});
