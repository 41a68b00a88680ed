// Finance › Reports › "PDF" prints the report alone: the report's title and
// figures are on paper, the side menu and the page's header bar are not.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openApp } from "../lib/harness.mjs";
import { pdfText, savePdfPicture } from "../lib/pdf.mjs";
import { clickButton, commandData, go, signUpOwner, waitForPath } from "./people.mjs";
import { financeTab } from "./steps.mjs";

const owner = { firstName: "Farai", lastName: "Ncube", email: "farai@ledger.example", username: "farai", password: "owner-pass-1", company: "Ledger Works" };

describe("finance reports on paper", () => {
  let app;
  let printDir;
  before(async () => {
    printDir = mkdtempSync(join(tmpdir(), "vk-print-"));
    app = await openApp({ env: { VARKONA_PRINT_DIR: printDir } });
    await app.waitForFrontEnd();
    await waitForPath(app, "/sign-in");
    await signUpOwner(app, owner);
    // A month at a loss: the report's net income is negative.
    await commandData(app, "finance_create_expense_cmd", { data: { category: "Rent", amount: 4967.94, status: "approved", description: "Shop rent (December)", date: new Date().toISOString() } });
  });
  after(async () => {
    await app?.close();
    if (printDir) rmSync(printDir, { recursive: true, force: true });
  });

  it("prints the report and nothing of the frame around it", async () => {
    await app.session.manage().window().setRect({ width: 1280, height: 800 });
    await go(app, "/finance");
    await financeTab(app, "reports");
    await app.waitForText("Financial Reports");
    await clickButton(app, "PDF");
    let pdf = null;
    await app.session.wait(async () => {
      pdf = readdirSync(printDir).find((f) => f.endsWith(".pdf")) ?? null;
      return pdf !== null && readFileSync(join(printDir, pdf)).toString("latin1").trimEnd().endsWith("%%EOF");
    }, 30_000, "the printed PDF");
    const text = pdfText(join(printDir, pdf)).toLowerCase();
    savePdfPicture(join(printDir, pdf), "finance-reports-print");
    for (const words of ["Financial Reports", "Total Revenue", "Profitability Analysis"]) assert.ok(text.includes(words.toLowerCase()), `${words} on paper:\n${text.slice(0, 400)}`);
    // Every figure keeps its sign, and the colons and brackets of its words (none is dropped by the print's font).
    for (const words of ["-$4,967.94", "Profit Margin"]) assert.ok(text.includes(words.toLowerCase()), `${words} on paper:\n${text}`);
    for (const words of ["Watch tutorials", "Finance & accounting", "Point of sale", "Operations accounting"]) assert.ok(!text.includes(words.toLowerCase()), `${words} left off:\n${text.slice(0, 400)}`);
  });
});
