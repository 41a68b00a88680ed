// Every route in the real window at 1280x800 checked by axe-core: no serious
// or critical violation (icon-only buttons without a name, text that does not
// read at 4.5:1, fields without labels, and the like). Each route is checked
// as it first renders, then in every view a person reaches from it: every tab
// of every row of tabs (the rows inside a tab as well), and in each view
// every dialog its buttons for a new record, a history or a detail open.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { go } from "./people.mjs";
import { openSeeded, ROUTES } from "./every-route.mjs";

/** Waits until the view has loaded: no loading mark and no bar without a value (a figure's bar has one). */
async function settled(app) {
  await app.session.wait(
    async () => app.script("return !document.querySelector('[data-testid=page-loading], [data-testid=finance-loading], [data-testid=tab-loading], [role=progressbar]:not([aria-valuenow])')"),
    20_000,
    "the view loaded",
  ).catch(() => {});
  await app.session.sleep(300);
}

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/** The serious and critical violations on the page, one line each. */
const AXE_RUN = `
  const result = await window.axe.run(document, { resultTypes: ['violations'] });
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .flatMap((v) => v.nodes.map((n) => v.id + ' (' + v.impact + '): ' + (n.html || '').slice(0, 100) + ' ' + (n.failureSummary || '').replace(/\\s+/g, ' ').slice(0, 160)));
`;

/**
 * The next tab to open: the first not yet seen in the innermost row of tabs
 * shown (so the rows inside a tab are gone through before the row around
 * them moves on). The tabs shown selected count as seen. A tab is known by
 * its row's tab names and its own.
 */
const NEXT_TAB = `
  const seen = new Set(arguments[0]);
  const rows = [...document.querySelectorAll('[role=tablist]')].filter((r) => r.offsetParent !== null && !r.closest('[role=dialog]'));
  const keyOf = (row, tab) => [...row.querySelectorAll('[role=tab]')].map((t) => (t.textContent || '').trim()).join('|') + ' > ' + (tab.textContent || '').trim();
  const shown = [];
  for (const row of rows) for (const tab of row.querySelectorAll('[role=tab][aria-selected=true]')) shown.push(keyOf(row, tab));
  for (const row of rows.reverse()) {
    for (const tab of row.querySelectorAll('[role=tab]')) {
      const key = keyOf(row, tab);
      if (seen.has(key) || shown.includes(key) || tab.disabled || tab.getAttribute('aria-disabled') === 'true') continue;
      tab.scrollIntoView({ block: 'center', inline: 'nearest' });
      tab.click();
      return { shown, key, name: (tab.textContent || '').trim() };
    }
  }
  return { shown, key: null };
`;

/** Buttons that open a dialog to look at or to fill in, not ones that change a record at once. */
const OPENS_DIALOG = /^(new|add|create|record|import|history|register|reply|assign|reassign|view|details|open|adjust|invite|request|apply|enrol|enroll|pay|take payment|set up|configure|customi[sz]e|edit|preview)\b/i;

/** The visible buttons of the view (none of the side menu or the top bar) whose name reads as opening a dialog. */
const DIALOG_BUTTONS = `
  const pattern = new RegExp(arguments[0], 'i');
  const tried = new Set(arguments[1]);
  const names = [];
  for (const b of document.querySelectorAll('main button, main [role=button]')) {
    if (b.offsetParent === null || b.disabled || b.closest('[role=dialog], [role=tablist], header, nav, [data-testid=side-drawer]')) continue;
    const name = (b.getAttribute('aria-label') || b.textContent || '').trim().replace(/\\s+/g, ' ');
    if (!name || !pattern.test(name) || tried.has(name) || names.includes(name)) continue;
    names.push(name);
  }
  return names;
`;

/** Clicks the first visible button of the view with that name. */
const CLICK_BUTTON = `
  for (const b of document.querySelectorAll('main button, main [role=button]')) {
    if (b.offsetParent === null || b.disabled || b.closest('[role=dialog], [role=tablist], header, nav, [data-testid=side-drawer]')) continue;
    if ((b.getAttribute('aria-label') || b.textContent || '').trim().replace(/\\s+/g, ' ') !== arguments[0]) continue;
    b.scrollIntoView({ block: 'center' });
    b.click();
    return true;
  }
  return false;
`;

const dialogOpen = (app) => app.script("return [...document.querySelectorAll('[role=dialog], [role=presentation].MuiDialog-root')].some((d) => d.offsetParent !== null || d.getClientRects().length > 0)");

describe("every route at 1280 px, by axe-core", () => {
  let app;
  before(async () => {
    app = await openSeeded();
  });
  after(() => app?.close());

  it("has no serious or critical accessibility violation on any route, in any tab or dialog", async () => {
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    const problems = new Map();
    let views = 0;
    let dialogs = 0;
    const check = async (where) => {
      // The page allows no eval: the checker goes in as a script of the driver's own, once a window.
      if (!(await app.script("return !!window.axe"))) await app.script(`${axeSource}\nreturn typeof window.axe;`);
      views += 1;
      for (const v of await app.script(`return (async () => { ${AXE_RUN} })()`)) if (!problems.has(v)) problems.set(v, where);
    };
    const closeDialog = async () => {
      for (let i = 0; i < 3 && (await dialogOpen(app)); i++) {
        await app.session.actions().sendKeys("\uE00C").perform();
        await app.session.wait(async () => !(await dialogOpen(app)), 3_000).catch(() => {});
      }
      await app.session.sleep(250);
    };
    /** Each dialog the view's buttons open, checked and closed again. */
    const checkDialogs = async (route, where, tried) => {
      for (const name of await app.script(DIALOG_BUTTONS, OPENS_DIALOG.source, [...tried])) {
        tried.add(name);
        if (!(await app.script(CLICK_BUTTON, name))) continue;
        await app.session.sleep(400);
        if (await dialogOpen(app)) {
          await settled(app);
          dialogs += 1;
          await check(`${where} › dialog "${name}"`);
          await closeDialog();
        }
        // A button that went elsewhere: back to the route.
        if ((await app.script("return location.pathname")) !== route) {
          await go(app, route);
          await settled(app);
        }
      }
    };
    for (const route of ROUTES) {
      await go(app, route);
      await settled(app);
      await check(route);
      const tried = new Set();
      await checkDialogs(route, route, tried);
      const seen = [];
      for (let step = 0; step < 80; step++) {
        const next = await app.script(NEXT_TAB, seen);
        seen.push(...next.shown);
        if (!next.key) break;
        seen.push(next.key);
        await settled(app);
        const where = `${route} › ${next.name}`;
        await check(where);
        await checkDialogs(route, where, tried);
      }
    }
    console.log(`axe-core checked ${views} views and ${dialogs} dialogs`);
    const lines = [...problems].map(([v, where]) => `${where}: ${v}`);
    assert.ok(views >= ROUTES.length * 2 && dialogs >= 10, `views checked: ${views}, dialogs: ${dialogs}`);
    assert.equal(lines.length, 0, `\n${lines.join("\n")}`);
  });
});
