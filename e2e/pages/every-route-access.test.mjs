// Every route in the real window at 1280x800 checked by axe-core: no serious
// or critical violation (icon-only buttons without a name, text that does not
// read at 4.5:1, fields without labels, and the like).
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { go } from "./people.mjs";
import { openSeeded, ROUTES, settled } from "./every-route.mjs";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/** The serious and critical violations on the page, one line each. */
const AXE_RUN = `
  const result = await window.axe.run(document, { resultTypes: ['violations'] });
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .flatMap((v) => v.nodes.map((n) => v.id + ' (' + v.impact + '): ' + n.target.join(' ') + ' ' + (n.failureSummary || '').replace(/\\s+/g, ' ').slice(0, 160)));
`;

describe("every route at 1280 px, by axe-core", () => {
  let app;
  before(async () => {
    app = await openSeeded();
  });
  after(() => app?.close());

  it("has no serious or critical accessibility violation on any route", async () => {
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    const problems = [];
    for (const route of ROUTES) {
      await go(app, route);
      await settled(app);
      // The page allows no eval: the checker goes in as a script of the driver's own, once a window.
      if (!(await app.script("return !!window.axe"))) await app.script(`${axeSource}\nreturn typeof window.axe;`);
      for (const v of await app.script(`return (async () => { ${AXE_RUN} })()`)) problems.push(`${route}: ${v}`);
    }
    assert.equal(problems.length, 0, `\n${problems.join("\n")}`);
  });
});
