// A day at the till: the owner stocks two items on the inventory page, sells
// them at the point of sale against the fake fiscal service (parking and
// resuming a cart, printing the fiscal receipt to a PDF), sells while the
// service is unreachable and fiscalises the sale later from the history, and
// issues a credit note (and one while the service is unreachable, sent later
// from the history); stock, ledger and payments follow each sale.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { byTestId, clickText, go, signUpOwner, type } from "./people.mjs";
import { startFakeFdms } from "./fakeFdms.mjs";
import { darkShare, pdfGreyPages, pdfPictures, pdfText, savePdfPicture } from "../lib/pdf.mjs";

const owner = { firstName: "Nyasha", lastName: "Till", email: "nyasha@kiosk.example", username: "nyasha", password: "s3cret-pass", company: "Kiosk & Co" };
const STEP = 20_000;

async function addItem(app, item) {
  await button(app, "Add item");
  await type(app, "item-name", item.name);
  await type(app, "item-sku", item.sku);
  await type(app, "item-price", String(item.price));
  await type(app, "item-quantity", String(item.quantity));
  await type(app, "item-location", item.location);
  await button(app, "Add Item");
  await app.waitForText("Item created successfully!");
}

async function quantities(app) {
  const r = await app.invoke("inventory_get_all_items_cmd", {});
  return Object.fromEntries(r.value.data.map((i) => [i.name, i.quantity]));
}

/** Clicks the first shown, enabled match once nothing (a closing dialog) covers it. */
async function clickWhenFree(app, locator, what) {
  await app.session.wait(async () => {
    for (const el of await app.session.findElements(locator)) {
      if (!(await el.isDisplayed()) || !(await el.isEnabled())) continue;
      try {
        await el.click();
        return true;
      } catch (err) {
        if (err.name === "ElementClickInterceptedError" || err.name === "ElementNotInteractableError") return false;
        throw err;
      }
    }
    return false;
  }, STEP, what);
}

/**
 * The box of the first block of pixels a test picks from the top of a page:
 * the run of rows, one after the other, holding 20 or more of them, and the
 * columns holding 20 or more of them within those rows.
 */
function inkBox(page, picked) {
  const count = (y) => { let n = 0; for (let x = 0; x < page.width; x++) if (picked(page.pixels[y * page.width + x])) n++; return n; };
  let top = 0;
  while (top < page.height && count(top) < 20) top++;
  let bottom = top;
  while (bottom < page.height && count(bottom) >= 20) bottom++;
  const xs = [];
  for (let x = 0; x < page.width; x++) {
    let n = 0;
    for (let y = top; y < bottom; y++) if (picked(page.pixels[y * page.width + x])) n++;
    if (n >= 20) xs.push(x);
  }
  if (bottom === top || !xs.length) return null;
  return { x: xs[0], y: top, width: xs.at(-1) - xs[0] + 1, height: bottom - top };
}

const tile = (app, name) => clickWhenFree(app, By.css(`[data-testid="pos-product"][data-name="${name}"]`), `tile ${name}`);
const button = (app, label) => clickWhenFree(app, By.xpath(`//button[normalize-space(.)="${label}"]`), `button ${label}`);

async function payCash(app, amount) {
  await button(app, "Process Payment");
  await app.waitForText("Total to pay");
  await type(app, "cash-received", String(amount));
  await button(app, "Pay & print receipt");
  await byTestId(app, "receipt-view");
}

describe("point of sale and inventory", () => {
  let app;
  let fake;
  let printDir;

  before(async () => {
    fake = await startFakeFdms();
    printDir = mkdtempSync(join(tmpdir(), "vk-print-"));
    app = await openApp({ env: { ...fake.env(), VARKONA_PRINT_DIR: printDir } });
    await app.waitForFrontEnd();
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await signUpOwner(app, owner);
  });

  after(async () => {
    await app?.close();
    fake?.stop();
    if (printDir) rmSync(printDir, { recursive: true, force: true });
  });

  it("stocks two items on the inventory page", async () => {
    await go(app, "/inventory");
    await app.waitForText("Products sync to POS automatically.");
    await clickText(app, "Products", "button");
    await app.waitForText("No inventory items yet");
    await app.screenshot("sales-inventory-empty");
    await addItem(app, { name: "Tea", sku: "TEA-1", price: 10, quantity: 5, location: "Counter" });
    await addItem(app, { name: "Bread", sku: "BRD-1", price: 4, quantity: 3, location: "Shelf" });
    await app.waitForText("Showing 2 of 2 items");
    await app.screenshot("sales-inventory-products");
    assert.deepEqual(await quantities(app), { Tea: 5, Bread: 3 });
  });

  it("imports suppliers from a CSV file", async () => {
    const dir = mkdtempSync(join(tmpdir(), "vk-csv-"));
    const file = join(dir, "vendors.csv");
    writeFileSync(file, '\uFEFFCompany Name,EMAIL,Phone,City,Status\r\n"Mbare Mills, Ltd",orders@mbare.example,+263 77 111,Harare,active\r\n,lost@nowhere.example,,,\r\nGweru Dairy,,,Gweru,INACTIVE\r\n');
    try {
      await clickText(app, "Suppliers", "button");
      await button(app, "Import CSV");
      await app.waitForText("Import suppliers from CSV");
      const input = await app.session.findElement(By.css('.MuiDialog-root input[type="file"]'));
      await app.session.executeScript("arguments[0].hidden = false", input);
      await input.sendKeys(file);
      await app.session.executeScript("arguments[0].hidden = true", input);
      await app.waitForText("Row 3: missing name");
      await app.waitForText("Mbare Mills, Ltd");
      const send = await app.session.findElement(By.xpath('//div[contains(@class,"MuiDialog-root")]//button[normalize-space(.)="Import"]'));
      await app.session.wait(() => send.isEnabled(), STEP, "an enabled import button");
      await app.screenshot("sales-suppliers-import-preview");
      // The preview is the import's own answer for the file, and the import then does what it said.
      await byTestId(app, "import-check");
      assert.match(await app.text('[data-testid="import-check"]'), /^On import: 2 created, 0 updated, 1 skipped\.\s*Row 3: missing name$/);
      await button(app, "Import");
      // Every line of the file is told: the one the page left out is among the skipped, with its reason.
      await byTestId(app, "import-result");
      assert.match(await app.text('[data-testid="import-result"]'), /^2 created, 0 updated, 1 skipped\./);
      assert.equal(await app.text('[data-testid="import-skipped"]'), "Row 3: missing name");
      await app.screenshot("sales-suppliers-import-done");
      await button(app, "Close");
      await app.waitForText("2 total");
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    const r = await app.invoke("inventory_get_all_suppliers_cmd", {});
    const byName = Object.fromEntries(r.value.data.map((s) => [s.name, [s.contactEmail ?? null, s.city, s.status]]));
    assert.deepEqual(byName, { "Mbare Mills, Ltd": ["orders@mbare.example", "Harare", "active"], "Gweru Dairy": [null, "Gweru", "inactive"] });
  });

  it("sets the fiscal device up against the fake service", async () => {
    const reg = await app.invoke("fiscal_register_device_cmd", {
      environment: "test", deviceId: 901, deviceSerialNo: "SN-1", activationKey: "ACT-0001",
      deviceModelName: "VarkonaPOS", deviceModelVersion: "v1",
    });
    assert.equal(reg.value.success, true, JSON.stringify(reg));
    assert.equal((await app.invoke("fiscal_update_settings_cmd", { patch: { enabled: true } })).value.success, true);
    assert.equal((await app.invoke("fiscal_sync_config_cmd", {})).value.success, true);
    await go(app, "/pos");
    await button(app, "ZIMRA");
    await app.waitForText("ZIMRA FDMS Fiscalisation");
    await app.waitForText("Certificate on file");
    await button(app, "Open fiscal day");
    await app.waitForText("Open fiscal day succeeded.");
    await app.waitForText("FiscalDayOpened");
    await app.screenshot("sales-fiscal-panel");
    await button(app, "Close");
  });

  it("parks and resumes a cart, then sells with a fiscal receipt", async () => {
    await tile(app, "Tea");
    await tile(app, "Tea");
    await button(app, "Park order");
    await app.waitForText("Park this order");
    await clickWhenFree(app, By.xpath('//div[@role="dialog"]//button[normalize-space(.)="Park order"]'), "park in the dialog");
    await app.waitForText("parked — tap to resume anytime");
    await byTestId(app, "parked-list");
    await tile(app, "Bread");
    await app.screenshot("sales-pos-parked");
    await clickText(app, "Parked #1", "p");
    await app.waitForText('Resumed "Parked #1"');
    // The open cart (one bread) was parked on the way: add it to this sale by hand.
    await tile(app, "Bread");
    assert.equal(await app.text('[data-testid="cart-total"]'), "$27.72");
    await app.screenshot("sales-pos-cart");
    await payCash(app, 30);
    await app.waitForText("ZIMRA FISCAL RECEIPT");
    await app.session.wait(until.elementLocated(By.css('img[alt="ZIMRA verification QR"]')), STEP, "the fiscal QR");
    await app.waitForText("Change");
    const submitted = fake.log("SubmitReceipt").at(-1).body.Receipt;
    assert.equal(submitted.receiptTotal, 27.72);
    assert.equal(submitted.receiptPayments[0].paymentAmount, 27.72);
    await app.screenshot("sales-pos-receipt");
    await button(app, "Close");
    await app.waitForText("No items in order");
  });

  it("shows the sale in stock, the ledger and the payments", async () => {
    assert.deepEqual(await quantities(app), { Tea: 3, Bread: 2 });
    const journal = await app.invoke("accounting_get_journal_entries_cmd", {});
    assert.ok(journal.value.data.some((e) => JSON.stringify(e).includes("27.72")), JSON.stringify(journal.value).slice(0, 400));
    const payments = await app.invoke("finance_get_payments_by_org_cmd", {});
    assert.ok(payments.value.data.some((p) => Number(p.amount) === 27.72), JSON.stringify(payments.value).slice(0, 400));
    await go(app, "/inventory");
    await clickText(app, "Products", "button");
    await app.waitForText("Showing 2 of 2 items");
    await app.screenshot("sales-inventory-after-sale");
  });

  it("sells while the service is unreachable, then fiscalises the sale from the history", async () => {
    await go(app, "/pos");
    fake.fault({ endpoint: "SubmitReceipt", reset: true });
    await tile(app, "Bread");
    await payCash(app, 5);
    await byTestId(app, "fiscal-warning");
    await app.screenshot("sales-pos-offline-warning");
    await button(app, "Close");
    await button(app, "History");
    await app.waitForText("Not fiscalised");
    await button(app, "Fiscalise now");
    await app.waitForText("Sale fiscalised.");
    await app.screenshot("sales-history-fiscalised");
    const orders = (await app.invoke("pos_get_orders_cmd", { limit: 10 })).value.data;
    assert.ok(orders.every((o) => o.fiscal && o.fiscalPending !== true), JSON.stringify(orders).slice(0, 400));
  });

  it("saves a history receipt as a PDF that shows the receipt and its QR", async () => {
    const orders = (await app.invoke("pos_get_orders_cmd", { limit: 10 })).value.data;
    await clickWhenFree(app, By.css('button[aria-label="Download receipt"]'), "Download receipt");
    const [name] = await app.waitForDownload((n) => /^receipt-.+\.pdf$/.test(n));
    const order = orders.find((o) => name === `receipt-${o.orderId || o._id}.pdf`);
    assert.ok(order, `${name} names a stored order`);
    const pages = pdfPictures(join(app.dirs.downloads, name));
    savePdfPicture(join(app.dirs.downloads, name), "sales-history-receipt-pdf");
    assert.equal(pages.length, 1, "one A4 page");
    assert.ok(order.fiscal?.qrCodeUrl, JSON.stringify(order).slice(0, 300));
    assert.deepEqual(pages[0].codes, [order.fiscal.qrCodeUrl]);
    // The receipt is text, as the stored order has it: the bread with VAT, the cash handed over and the change.
    const text = pdfText(join(app.dirs.downloads, name));
    for (const row of [/Subtotal\s+\$4\.00/, /VAT \(15\.5%\)\s+\$0\.62/, /Total\s+\$4\.62/, /Paid\s+\$5\.00/, /Change\s+\$0\.38/, /Date: .*\d{2}:\d{2}/, /Fiscal invoice · Day \d+/])
      assert.match(text, row);
    // The logo stands at the top left in its own square shape (the page drawn at 150 dpi: 8 mm of margin, 30 mm a side).
    const [page] = pdfGreyPages(join(app.dirs.downloads, name));
    const mm = (v) => (v * 150) / 25.4;
    const logo = { x: mm(10), y: mm(10), width: mm(26), height: mm(26) };
    assert.ok(darkShare(page, logo, 200) > 0.3, `the logo drawn: ${darkShare(page, logo, 200)}`);
    assert.ok(darkShare(page, { x: mm(39), y: mm(10), width: mm(2), height: mm(26) }, 250) < 0.2, "the logo no wider than it is high");
  });

  it("issues a credit note from the history", async () => {
    const before = fake.log("SubmitReceipt").length;
    await clickText(app, "Credit note", "button");
    await button(app, "Issue credit note");
    await app.waitForText("Credit note issued");
    assert.equal(fake.log("SubmitReceipt").at(-1).body.Receipt.receiptType, "CREDITNOTE");
    assert.equal(fake.log("SubmitReceipt").length, before + 1);
    await app.waitForText("refunded");
    await app.screenshot("sales-history-credit-note");
    await button(app, "Close");
  });

  it("issues a credit note while the service is unreachable, then sends it with the control its warning names", async () => {
    await button(app, "History");
    const before = fake.log("SubmitReceipt").length;
    fake.fault({ endpoint: "SubmitReceipt", reset: true });
    await clickText(app, "Credit note", "button");
    await button(app, "Issue credit note");
    // The warning names the history's own control for sending the credit note later, and the card shows it.
    await app.waitForText("Use “Fiscalise now” in History when you are back online.");
    await app.screenshot("sales-history-credit-note-offline");
    await button(app, "Fiscalise now");
    await app.waitForText("Credit note issued");
    assert.equal(fake.log("SubmitReceipt").at(-1).body.Receipt.receiptType, "CREDITNOTE");
    assert.ok(fake.log("SubmitReceipt").length > before);
    await button(app, "Close");
  });

  it("prints a fiscal receipt to a PDF in the print folder, with the stored figures, what was paid and the change", async () => {
    // Two scones at 3.50 with VAT: 1.085 of VAT, stored at cents as 1.09.
    await app.invoke("inventory_create_item_cmd", { data: { name: "Scone", sku: "SCN-1", price: 3.5, quantity: 10, location: "Counter" } });
    await go(app, "/inventory");
    await go(app, "/pos");
    await tile(app, "Scone");
    await tile(app, "Scone");
    await payCash(app, 10);
    await app.session.wait(until.elementLocated(By.css('img[alt="ZIMRA verification QR"]')), STEP, "the fiscal QR");
    const slip = await app.text('[data-testid="receipt-view"]');
    for (const row of [/Subtotal\s*\$7\.00/, /VAT \(15\.5%\)\s*\$1\.09/, /Total\s*\$8\.09/, /Paid\s*\$10\.00/, /Change\s*\$1\.91/]) assert.match(slip, row);
    const stored = (await app.invoke("pos_get_orders_cmd", { limit: 1 })).value.data[0];
    assert.deepEqual([stored.subtotal, stored.tax, stored.total, stored.paidAmount], [7, 1.09, 8.09, 10]);
    await button(app, "Print Receipt");
    await app.session.wait(async () => readdirSync(printDir).some((f) => f.endsWith(".pdf")), STEP, "the printed PDF");
    const pdf = readdirSync(printDir).find((f) => f.endsWith(".pdf"));
    await app.session.wait(async () => readFileSync(join(printDir, pdf)).toString("latin1").trimEnd().endsWith("%%EOF"), STEP, "PDF content");
    savePdfPicture(join(printDir, pdf), "sales-printed-receipt");
    const text = pdfText(join(printDir, pdf));
    for (const row of [/Subtotal\s+\$7\.00/, /VAT \(15\.5%\)\s+\$1\.09/, /Total\s+\$8\.09/, /Paid\s+\$10\.00/, /Change\s+\$1\.91/, /Date: .*\d{2}:\d{2}/])
      assert.match(text, row, text);
    // The square logo prints square: its drawn box (dark enough to be the logo's green) as high as it is wide.
    const [page] = pdfGreyPages(join(printDir, pdf));
    const box = inkBox(page, (v) => v > 60 && v < 190);
    assert.ok(box && Math.abs(box.width / box.height - 1) < 0.1, `the logo's box ${JSON.stringify(box)}`);
    await button(app, "Close");
  });

  it("fits a narrow window", async () => {
    await app.session.manage().window().setRect({ width: 420, height: 800 });
    await tile(app, "Tea");
    // The pay button shows the same colour as the other filled buttons the moment it is enabled.
    const pay = await app.session.findElement(By.xpath('//button[normalize-space(.)="Process Payment"]'));
    await app.session.wait(() => pay.isEnabled(), STEP, "an enabled pay button");
    const shade = (el) => app.session.executeScript("return getComputedStyle(arguments[0]).backgroundColor", el);
    const vat = await app.session.findElement(By.xpath('//button[starts-with(normalize-space(.), "VAT")]'));
    assert.equal(await shade(pay), await shade(vat));
    await app.screenshot("sales-pos-narrow");
    await go(app, "/inventory");
    await app.waitForText("Products sync to POS automatically.");
    await app.screenshot("sales-inventory-narrow");
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
  });
});
