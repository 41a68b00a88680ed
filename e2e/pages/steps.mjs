// Steps shared by the school, finance, cashier and till journeys: tabs, menus,
// dialogs, a school's enrolment dialog, and a fiscal till with its sales and credit notes.
import { By, until } from "selenium-webdriver";
import { byTestId, clickButton, clickText, clickWhenFree, commandData, press, snap, type } from "./people.mjs";
export { retryStale } from "./people.mjs";

const STEP_MS = 20_000;

export async function count(app, selector) {
  return app.script("return document.querySelectorAll(arguments[0]).length", selector);
}

export async function waitForCount(app, selector, n) {
  await app.session.wait(async () => (await count(app, selector)) === n, STEP_MS, `${n} of ${selector}`);
}

/** A tab of the school page, by its label. */
export async function openTab(app, label) {
  await clickWhenFree(app, async () => {
    const tab = await app.session.wait(until.elementLocated(By.xpath(`//button[@role='tab'][normalize-space(.)='${label}']`)), STEP_MS);
    // Scrolled down a long page, the tab row may stand under the narrow window's top bar.
    await app.session.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'center' })", tab);
    return tab;
  });
}

/** A tab of the finance page, by its test id's name. */
export async function financeTab(app, name) {
  await press(app, `finance-tab-${name}`);
}

/** Chooses an entry of an open menu and waits for the menu to close. */
export async function chooseLi(app, xpath) {
  const li = await app.session.wait(async () => {
    for (const el of await app.session.findElements(By.xpath(xpath))) if (await el.isDisplayed()) return el;
    return null;
  }, STEP_MS, `menu entry ${xpath}`);
  await li.click();
  await app.session.wait(async () => (await count(app, ".MuiMenu-root, .MuiPopover-root")) === 0, STEP_MS, "menu closed");
}

export async function dialogsClosed(app) {
  await app.session.wait(async () => (await count(app, ".MuiDialog-root")) === 0, STEP_MS, "dialogs closed");
}

/** Enrols a learner through the school page's dialog, in a class chosen by name. */
export async function enrol(app, first, last, className, shot) {
  await clickButton(app, "Enrol learner");
  await type(app, "student-firstName", first);
  await type(app, "student-lastName", last);
  await (await byTestId(app, "student-class")).click();
  const option = await app.session.wait(until.elementLocated(By.xpath(`//li[@role='option'][normalize-space(.)='${className}']`)), STEP_MS);
  await app.session.wait(until.elementIsVisible(option), STEP_MS);
  await app.session.executeScript("arguments[0].click()", option);
  await app.session.wait(async () => (await count(app, "li[role='option']")) === 0, STEP_MS, "the class menu closed");
  await type(app, "student-guardianName", `Parent ${last}`);
  if (shot) await app.screenshot(shot);
  await clickButton(app, "Add student");
  await app.waitForText(`${first} ${last}`);
}

/** The first shown, enabled button of the label, clicked once nothing covers it. */
export const button = (app, label) =>
  clickWhenFree(app, async () => {
    for (const el of await app.session.findElements(By.xpath(`//button[normalize-space(.)="${label}"]`)))
      if ((await el.isDisplayed()) && (await el.isEnabled())) return el;
    throw Object.assign(new Error(`no button ${label}`), { name: "StaleElementReferenceError" });
  });

/** A fiscal device registered with the fake tax service, its day open, and one item on the shelf. */
export async function openFiscalTill(app, { deviceId, serial, item }) {
  await commandData(app, "fiscal_register_device_cmd", {
    environment: "test", deviceId, deviceSerialNo: serial, activationKey: "ACT-0001",
    deviceModelName: "VarkonaPOS", deviceModelVersion: "v1",
  });
  await commandData(app, "fiscal_update_settings_cmd", { patch: { enabled: true } });
  await commandData(app, "fiscal_sync_config_cmd");
  await commandData(app, "fiscal_open_day_cmd");
  await commandData(app, "inventory_create_item_cmd", { data: { location: "Counter", ...item } });
}

/** Sells one of the named item at the till for cash and closes the receipt. */
export async function sellForCash(app, name, received) {
  const tile = By.css(`[data-testid="pos-product"][data-name="${name}"]`);
  await app.session.wait(until.elementLocated(tile), STEP_MS, `the ${name} tile`);
  await clickWhenFree(app, () => app.session.findElement(tile));
  await button(app, "Process Payment");
  await app.waitForText("Total to pay");
  await type(app, "cash-received", received);
  await button(app, "Pay & print receipt");
  await byTestId(app, "receipt-view");
  await app.waitForText("ZIMRA FISCAL RECEIPT");
  await button(app, "Close");
}

/** Issues a credit note for the newest sale from the till's history. */
export async function creditNewestSale(app, shot) {
  await button(app, "History");
  await clickText(app, "Credit note", "button");
  await button(app, "Issue credit note");
  await app.waitForText("Credit note issued");
  await app.waitForText("refunded");
  if (shot) await app.screenshot(shot);
  await button(app, "Close");
}

/** The texts of an element's leaves, joined by blanks. */
export const leafText = (app, css) => app.script(
  `const root = document.querySelector(arguments[0]); if (!root) return "";
   return Array.from(root.querySelectorAll("*")).filter((e) => e.children.length === 0 && e.textContent.trim() !== "")
     .map((e) => e.textContent.trim()).join(" ")`, css);

/** The value shown on the finance page's headline card of the label. */
export const financeStat = (app, label) => app.script(
  `for (const card of document.querySelectorAll('[data-testid="finance-stat"]')) {
     const texts = Array.from(card.querySelectorAll("*")).filter((e) => e.children.length === 0).map((e) => e.textContent.trim());
     const at = texts.indexOf(arguments[0]);
     if (at >= 0) return texts.slice(at + 1).find((t) => t !== "") ?? null;
   }
   return null;`, label);

/** Waits until `read` gives `want`, telling what it read instead when it never does. */
export const waitFor = (app, what, read, want) =>
  app.session.wait(async () => (await read()) === want, STEP_MS, what).catch(async (err) => {
    throw new Error(`${err.message}: ${what} reads ${JSON.stringify(await read())}, not ${JSON.stringify(want)}`);
  });

/** A screenshot at 420 px wide with the element (below the narrow top bar) in the middle, then back to 1280. */
export async function narrowCentred(app, name, selector) {
  const win = app.session.manage().window();
  await win.setRect({ width: 420, height: 800 });
  await app.session.sleep(400);
  if (selector) await app.script("document.querySelector(arguments[0])?.scrollIntoView({ block: 'center' })", selector);
  await snap(app, name);
  await win.setRect({ width: 1280, height: 800 });
  await app.session.sleep(400);
}
