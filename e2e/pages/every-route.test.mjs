// Every route in the real window, wide (1280x800) and narrow (420 px): no
// figure value, label or input is cut (its scrollWidth stays within its
// clientWidth), no page error shows, and hovering every chart keeps the page
// standing. An owner with a project, a task and a leave request gives the
// work and people charts something to draw.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { By } from "selenium-webdriver";
import { go, openAsNewOwner } from "./people.mjs";

const owner = { firstName: "Nyasha", lastName: "Dube", email: "nyasha@routes.example", username: "nyasha", password: "owner-pass-1", company: "Route Works" };

const ROUTES = [
  "/dashboard", "/pos", "/cashier", "/finance", "/currency", "/audit", "/inventory", "/procurement", "/hr", "/payroll",
  "/school", "/tasks", "/tasks/view", "/crm", "/it", "/helpdesk", "/reports", "/admin", "/profile", "/settings", "/logs",
  "/notifications", "/info", "/about", "/docs", "/docs/users", "/docs/developer", "/404",
];

const WIDTHS = [[1280, 800], [420, 800]];

/** What a route shows that a person cannot read: cut texts and inputs, and page errors. */
const INSPECT = `
  const cut = [];
  const visible = (el) => el.offsetParent !== null && el.clientWidth > 0;
  // A text cut with an ellipsis may report no overflow of its own: its laid-out text is measured as well.
  const textWidth = (el) => {
    if (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA') return 0;
    const range = document.createRange();
    range.selectNodeContents(el);
    return range.getBoundingClientRect().width;
  };
  const check = (el, what) => {
    if (!visible(el)) return;
    const inner = textWidth(el);
    if (el.scrollWidth > el.clientWidth + 1 || inner > el.getBoundingClientRect().width + 1) {
      cut.push(what + ': ' + (el.value || el.textContent || '').trim().slice(0, 60) + ' (' + Math.max(el.scrollWidth, Math.round(inner)) + ' > ' + el.clientWidth + ')');
    }
  };
  const selectors = [
    '[data-testid="figure-label"]', '[data-testid="figure-value"]', '[data-testid$="-value"]',
    '[data-testid="finance-stat"] p', '[data-testid^="stat-"] p', '.MuiCard-root .MuiTypography-noWrap', '.MuiInputLabel-root', '.MuiFormLabel-root',
    'input:not([type=checkbox]):not([type=radio]):not([type=hidden]):not([type=file])', 'textarea',
  ];
  for (const s of selectors) for (const el of document.querySelectorAll(s)) check(el, s);
  const body = document.body.innerText;
  const errors = [...(window.__pageErrors || [])];
  if (/Something went wrong/.test(body)) errors.push('error screen: ' + body.slice(0, 200));
  return { cut, errors };
`;

async function settled(app) {
  await app.session.wait(
    async () => app.script("return !document.querySelector('[data-testid=page-loading], [data-testid=finance-loading], [data-testid=tab-loading], [role=progressbar]')"),
    20_000,
    "the page loaded",
  ).catch(() => {});
  await app.session.sleep(300);
}

/** Moves the pointer over the middle of every chart drawn on the page, as a person's hover does. */
async function hoverCharts(app) {
  const charts = await app.session.findElements(By.css(".MuiChartsSurface-root"));
  let hovered = 0;
  for (const chart of charts) {
    if (!(await chart.isDisplayed())) continue;
    await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center' })", chart);
    const rect = await chart.getRect();
    if (rect.width < 10 || rect.height < 10) continue;
    for (const dx of [-0.25, 0, 0.25]) {
      await app.session.actions().move({ origin: chart, x: Math.round(rect.width * dx), y: 0 }).perform();
      await app.session.sleep(60);
    }
    hovered += 1;
  }
  await app.session.actions().move({ x: 1, y: 1 }).perform();
  return hovered;
}

describe("every route at both widths", () => {
  let app;
  before(async () => {
    app = await openAsNewOwner(owner);
    const me = await app.invoke("auth_get_current_user");
    const orgId = me.value?.publicMetadata?.companyId ?? me.value?.user?.publicMetadata?.companyId;
    const project = await app.invoke("projects_create_project_cmd", { data: { orgId, name: "Clinic roof", status: "active", members: [] } });
    const projectId = project.value?.data?._id ?? project.value?.data?.id;
    for (const name of ["Order sheets", "Fit gutters"]) await app.invoke("projects_create_task_cmd", { data: { orgId, name, projectId, status: "todo", priority: "high" } });
    const day = new Date();
    await app.invoke("payroll_create_leave_request_cmd", {
      data: { employeeId: me.value?.id, leaveType: "Annual", status: "Pending", startDate: day.toISOString(), endDate: day.toISOString(), days: 1, reason: "Leave request", submittedDate: day.toISOString() },
    });
    await app.script(`window.__pageErrors = [];
      window.addEventListener('error', (e) => window.__pageErrors.push(String(e.message)));
      window.addEventListener('unhandledrejection', (e) => window.__pageErrors.push(String(e.reason && e.reason.message || e.reason)));`);
  });
  after(() => app?.close());

  for (const [width, height] of WIDTHS) {
    it(`shows every route readable at ${width} px`, async () => {
      await app.session.manage().window().setRect({ width, height });
      const problems = [];
      let hovered = 0;
      for (const route of ROUTES) {
        await go(app, route);
        await settled(app);
        const name = `route-${width}${route.replaceAll("/", "-")}`;
        await app.screenshot(name);
        hovered += await hoverCharts(app);
        const { cut, errors } = await app.script(INSPECT);
        for (const c of cut) problems.push(`${route}: cut ${c}`);
        for (const e of errors) problems.push(`${route}: ${e}`);
        if (errors.length) await app.screenshot(`${name}-error`);
        await app.script("window.__pageErrors = []");
      }
      assert.ok(hovered >= 3, `charts hovered: ${hovered}`);
      assert.deepEqual(problems, []);
    });
  }
});
