// Steps a person takes in the app, for the page tests: typing into fields,
// pressing buttons by their label, signing up, in and out.
import { By, Key, until } from "selenium-webdriver";
import assert from "node:assert/strict";
import { openApp } from "../lib/harness.mjs";

const STEP_MS = 20_000;

/** An XPath literal for any text (quotes included). */
function literal(text) {
  if (!text.includes("'")) return `'${text}'`;
  return `concat('${text.split("'").join(`', "'", '`)}')`;
}

export async function byTestId(app, id) {
  return app.session.wait(until.elementLocated(By.css(`[data-testid="${id}"]`)), STEP_MS);
}

/** The first visible, enabled element whose own text (trimmed) is the label. */
export async function clickText(app, label, tag = "*") {
  const xpath = `//${tag}[normalize-space(.)=${literal(label)}]`;
  const el = await app.session.wait(async () => {
    for (const candidate of await app.session.findElements(By.xpath(xpath))) {
      if ((await candidate.isDisplayed()) && (await candidate.isEnabled())) return candidate;
    }
    return null;
  }, STEP_MS, `clickable "${label}"`);
  await app.session.executeScript("arguments[0].scrollIntoView({block: 'center'})", el);
  await el.click();
  return el;
}

export const clickButton = (app, label) => clickText(app, label, "button");

export async function type(app, testId, text) {
  const el = await byTestId(app, testId);
  await app.session.wait(until.elementIsVisible(el), STEP_MS);
  await el.click();
  await el.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
  if (text !== "") await el.sendKeys(text);
  return el;
}

export async function pathname(app) {
  return app.script("return window.location.pathname");
}

export async function waitForPath(app, path) {
  await app.session.wait(async () => (await pathname(app)) === path, STEP_MS, `path ${path}`);
}

/** Client-side navigation, as a link inside the front end does it. */
export async function go(app, path) {
  await app.script(
    "window.history.pushState({}, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate'));",
    path,
  );
  await waitForPath(app, path);
}

export async function menuEntries(app) {
  return app.script(
    "return [...document.querySelectorAll('[data-testid=side-drawer] [data-testid=menu-entry]')].map((e) => e.textContent.trim())",
  );
}

export async function signUpOwner(app, person) {
  await clickButton(app, "Log in with a new user");
  await fillAccount(app, person);
  await type(app, "company-name-input", person.company);
  await clickButton(app, "Create account");
  await waitForPath(app, "/dashboard");
}

/** A fresh window with a new owner signed up, on the dashboard. */
export async function openAsNewOwner(person) {
  const app = await openApp();
  await app.waitForFrontEnd();
  await waitForPath(app, "/sign-in");
  await signUpOwner(app, person);
  return app;
}

export async function signUpMember(app, person, companyName) {
  await clickButton(app, "Log in with a new user");
  await clickButton(app, "Join company");
  await fillAccount(app, person);
  const picker = await type(app, "company-picker-input", companyName);
  await clickText(app, companyName, "li").catch(async () => {
    await picker.sendKeys(Key.ARROW_DOWN, Key.ENTER);
  });
  await clickButton(app, "Create account");
  await waitForPath(app, "/dashboard");
}

async function fillAccount(app, person) {
  await type(app, "first-name-input", person.firstName);
  await type(app, "last-name-input", person.lastName);
  await type(app, "email-input", person.email);
  await type(app, "username-input", person.username);
  await type(app, "password-input", person.password);
}

export async function signOut(app) {
  await (await byTestId(app, "account-menu-button")).click();
  await (await byTestId(app, "logout-item")).click();
  await waitForPath(app, "/sign-in");
}

/** From the profile picker: the person's tile, then the password. */
export async function signInFromPicker(app, person, password = person.password) {
  await app.waitForText("Select your profile");
  const tile = await app.session.wait(
    until.elementLocated(By.css(`button[aria-label="${person.firstName} ${person.lastName}"]`)),
    STEP_MS,
  );
  await tile.click();
  await type(app, "password-input", password);
  await clickButton(app, "Continue");
}

/** Opens a side-menu section (when closed) and then one of its entries. */
export async function openMenuEntry(app, sectionTitle, entry) {
  const visible = await app.script(
    "return [...document.querySelectorAll('[data-testid=side-drawer] [data-testid=menu-entry]')].some((e) => e.innerText.trim() === arguments[0])",
    entry,
  );
  if (!visible) await clickText(app, sectionTitle, "span");
  await clickText(app, entry, "p");
}

/** From the sign-in page: the owner signs up, the member asks to join, and the owner is signed in again. */
export async function ownerWithJoiner(app, owner, member) {
  await waitForPath(app, "/sign-in");
  await signUpOwner(app, owner);
  await signOut(app);
  await signUpMember(app, member, owner.company);
  await signOut(app);
  await signInFromPicker(app, owner);
  await waitForPath(app, "/dashboard");
}

/** The text of the first element matching a selector, as the page holds it. */
export async function textOf(app, selector) {
  return app.script("const el = document.querySelector(arguments[0]); return el ? el.textContent.trim() : null", selector);
}

/** Presses the element of a test id the way a person would, once it can be reached. */
export async function press(app, testId) {
  return clickWhenFree(app, async () => {
    const el = await byTestId(app, testId);
    await app.session.executeScript("arguments[0].scrollIntoView({block: 'center'})", el);
    await app.session.wait(until.elementIsVisible(el), STEP_MS);
    return el;
  });
}

/**
 * Clicks what `find` returns. A closing dialog or a message sliding in may
 * cover it for a moment, a row of tabs scrolling to its selected tab may
 * carry it out of reach, or the page may draw it anew: such a click is
 * tried again, with the element found afresh, until the step's time is up.
 */
const PASSING_CLICK_ERRORS = new Set(["ElementClickInterceptedError", "ElementNotInteractableError", "StaleElementReferenceError"]);

export async function clickWhenFree(app, find) {
  const deadline = Date.now() + STEP_MS;
  for (;;) {
    try {
      const el = await find();
      await el.click();
      return el;
    } catch (err) {
      const passing = PASSING_CLICK_ERRORS.has(err?.name);
      if (!passing || Date.now() > deadline) throw err;
      await new Promise((r) => setTimeout(r, 200));
    }
  }
}

/**
 * A screenshot that never stalls a journey: a WebDriver screenshot that does
 * not answer in time is reported and later ones in the same window are left
 * out (the call was seen to stop answering for the rest of a session).
 */
export async function snap(app, name) {
  // Let transitions (a folding section, a dialog) finish first.
  await app.session
    .wait(() => app.script("return document.getAnimations().every((a) => a.effect && a.effect.getComputedTiming().iterations === Infinity)"), 3000)
    .catch(() => {});
  return app.screenshot(name);
}

/** Resizes the window (the narrow layout below 900 px wide). */
export async function windowWidth(app, width, height = 800) {
  await app.session.manage().window().setRect({ width, height });
  await app.session.wait(async () => (await app.script("return window.innerWidth")) <= width, STEP_MS, `width ${width}`);
}

/** Signs a person in or up through the back end directly, then loads a page as them. */
export async function openAs(app, path) {
  await app.session.get(`app://localhost${path}`);
  await app.waitForFrontEnd();
  await waitForPath(app, path);
}

/** Runs a step again while the element it holds is drawn anew under it. */
export async function retryStale(app, step, what) {
  await app.session.wait(async () => {
    try {
      await step();
      return true;
    } catch (err) {
      if (err?.name === "StaleElementReferenceError" || /stale/i.test(String(err?.message))) return false;
      throw err;
    }
  }, STEP_MS, what);
}

/** Opens the select labelled `label` (inside the open dialog when there is one) and picks `option`. */
export async function choose(app, label, option) {
  const xpath = `//label[normalize-space(.)='${label}']/following-sibling::div//*[@role='combobox']`;
  // The dialog may redraw between finding its selects and opening one.
  await retryStale(app, async () => {
    const boxes = await app.session.findElements(By.xpath(xpath));
    let box = null;
    for (const b of boxes) if (await b.isDisplayed()) box = b;
    assert.ok(box, `select ${label}`);
    await box.click();
  }, `select ${label}`);
  await clickText(app, option, "li");
  // A listbox caught half-way out of the page is gone the next moment.
  await app.session.wait(async () => {
    try {
      return (await app.session.findElements(By.css('[role="listbox"]'))).length === 0;
    } catch (err) {
      if (err?.name === "StaleElementReferenceError") return false;
      throw err;
    }
  }, 10_000, "listbox closed");
}

/** A screenshot at the narrow width, scrolled to `selector` when given, then back to the wide window. */
export async function narrow(app, name, selector) {
  const win = app.session.manage().window();
  await win.setRect({ width: 420, height: 800 });
  await app.session.sleep(400);
  if (selector) await app.script("document.querySelector(arguments[0])?.scrollIntoView({ block: 'start' })", selector);
  await app.screenshot(name);
  await win.setRect({ width: 1280, height: 800 });
}

/** The input (or select) of the visible form field whose label reads `label`. */
export async function field(app, label) {
  return app.session.wait(() => app.script(`
    const want = arguments[0];
    const labels = [...document.querySelectorAll('.MuiDialog-root label, main label, label')].filter((l) => l.offsetParent !== null);
    const l = labels.find((x) => x.textContent.replace(/[\\s*\\u2009]+$/, '').trim() === want);
    const box = l && l.closest('.MuiFormControl-root');
    return box ? box.querySelector('[role=combobox], textarea:not([aria-hidden]), input:not([type=hidden])') : null;`, label), STEP_MS, `field ${label}`);
}

/** Clears the field labelled `label` and types `text` into it. */
export async function fill(app, label, text) {
  const el = await field(app, label);
  await el.click();
  await el.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
  await el.sendKeys(text);
}

/** A command called through the page's bridge that must answer success; its data. */
export async function invokeOk(app, command, args) {
  const r = await app.invoke(command, args);
  assert.equal(r.ok, true, JSON.stringify(r));
  assert.equal(r.value.success, true, JSON.stringify(r.value));
  return r.value.data;
}

/** A command that must succeed: the data of its envelope, or its bare value. */
export async function commandData(app, command, args = {}) {
  const r = await app.invoke(command, args);
  assert.equal(r.ok, true, `${command}: ${r.error}`);
  if (r.value && typeof r.value === "object" && "success" in r.value) {
    assert.equal(r.value.success, true, `${command}: ${JSON.stringify(r.value)}`);
    return r.value.data;
  }
  return r.value;
}

/** Waits for a text anywhere in the page's content (hidden overflow included). */
export async function waitForContent(app, text) {
  await app.session.wait(async () => (await app.script("return document.body.textContent")).includes(text), STEP_MS, `text ${text}`);
}

/**
 * The pager under a table, as a person uses it: its range and its next and
 * previous buttons are in view (inside the window and whatever scrolls
 * around them), the next button turns to the second page and the previous
 * one back. `first` and `second` are the ranges it shows ("1–25 of 2000").
 */
export async function usePager(app, testId, first, second) {
  const pager = await byTestId(app, testId);
  await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center' })", pager);
  const range = () => app.script("return arguments[0].querySelector('.MuiTablePagination-displayedRows')?.textContent ?? ''", pager);
  const hidden = () => app.script(`
    const pager = arguments[0];
    const seen = (el) => {
      if (!el) return false;
      const r = el.getBoundingClientRect();
      if (r.width === 0 || r.left < 0 || r.right > window.innerWidth || r.top < 0 || r.bottom > window.innerHeight) return false;
      for (let up = el.parentElement; up; up = up.parentElement) {
        if (!/(auto|scroll|hidden|clip)/.test(getComputedStyle(up).overflowX + getComputedStyle(up).overflowY)) continue;
        const f = up.getBoundingClientRect();
        if (r.left < f.left - 1 || r.right > f.right + 1 || r.top < f.top - 1 || r.bottom > f.bottom + 1) return false;
      }
      return true;
    };
    return [['range', '.MuiTablePagination-displayedRows'], ['previous', 'button[aria-label="Go to previous page"]'], ['next', 'button[aria-label="Go to next page"]']]
      .filter(([, css]) => !seen(pager.querySelector(css))).map(([name]) => name);`, pager);
  await app.session.wait(async () => (await range()) === first, STEP_MS, `the pager's range ${first}`);
  assert.deepEqual(await hidden(), [], `${testId}: parts out of view`);
  await pager.findElement(By.css('button[aria-label="Go to next page"]')).click();
  await app.session.wait(async () => (await range()) === second, STEP_MS, `the pager's range ${second}`);
  await pager.findElement(By.css('button[aria-label="Go to previous page"]')).click();
  await app.session.wait(async () => (await range()) === first, STEP_MS, `the pager's range ${first} again`);
}
