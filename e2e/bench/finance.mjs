// Opens the finance page over 10,000 payments and 10,000 journal entries and
// prints how long its dashboard, payments and ledger tabs take to show.
// Prints figures only; nothing here passes or fails on time.
//
//   node bench/finance.mjs [count]      (VARKONA_BIN selects the binary)
import { By, until } from "selenium-webdriver";
import { openApp } from "../lib/harness.mjs";
import { go, press, signUpOwner } from "../pages/people.mjs";
import { seedPayments } from "./seed.mjs";

const count = Number(process.argv[2] ?? 10_000);
const owner = { firstName: "Bench", lastName: "Owner", email: "bench@ledger.example", username: "bench", password: "s3cret-pass", company: "Bench Books" };

function seedJournal(orgId, n) {
  const now = Date.now();
  return Array.from({ length: n }, (_, i) => {
    const at = new Date(now - i * 60_000).toISOString();
    const amount = 5 + (i % 300);
    return {
      _id: `bench-je-${i}`,
      orgId,
      date: at,
      memo: `Bench posting ${i}`,
      sourceType: i % 2 ? "payment" : "expense",
      sourceRef: `bench:${i}`,
      status: "posted",
      postedAt: at,
      createdAt: at,
      lines: i % 2
        ? [{ accountCode: "1000", accountName: "Cash on hand", debit: amount, credit: 0 }, { accountCode: "4000", accountName: "Sales revenue", debit: 0, credit: amount }]
        : [{ accountCode: "5000", accountName: "Operating expenses", debit: amount, credit: 0 }, { accountCode: "1000", accountName: "Cash on hand", debit: 0, credit: amount }],
    };
  });
}

async function timed(app, label, start, ready) {
  const t0 = performance.now();
  await start();
  await app.session.wait(ready, 120_000, label);
  const ms = performance.now() - t0;
  console.log(`${label.padEnd(34)} ${ms.toFixed(0).padStart(7)} ms`);
  return ms;
}

const present = (app, css) => async () => (await app.session.findElements(By.css(css))).length > 0;

const app = await openApp();
try {
  await app.waitForFrontEnd();
  await signUpOwner(app, owner);
  const me = await app.invoke("auth_get_current_user", {});
  const orgId = me.value.sessionUser.publicMetadata.companyId;
  const t0 = performance.now();
  for (const [collection, docs] of [["payments", seedPayments(orgId, count)], ["journal_entries", seedJournal(orgId, count)]]) {
    const r = await app.invoke("write_collection", { collection, docs });
    if (!r.ok) throw new Error(`seeding ${collection}: ${r.error}`);
  }
  console.log(`seeded ${count} payments and ${count} journal entries in ${(performance.now() - t0).toFixed(0)} ms`);

  const figures = {};
  figures.dashboard = await timed(app, "finance page → dashboard", () => go(app, "/finance"), present(app, '[data-testid="finance-dashboard"]'));
  figures.payments = await timed(
    app,
    "payments tab (all payments listed)",
    () => press(app, "finance-tab-payments"),
    async () => (await app.session.findElements(By.xpath(`//*[@data-testid='payment-count'][starts-with(normalize-space(.), '${count} payments')]`))).length > 0,
  );
  const firstRow = await app.session.wait(until.elementLocated(By.css('[data-testid="payment-table"] tbody tr')), 20_000);
  await firstRow.getText();
  figures.ledger = await timed(app, "general ledger → statements", () => press(app, "finance-mode-ledger"), present(app, '[data-testid="trial-balance"]'));
  figures.journal = await timed(app, "journal tab", () => press(app, "finance-tab-journal"), present(app, '[data-testid="journal-entry"]'));
  const rows = await app.script("return document.querySelectorAll('[data-testid=\"payment-table\"] tbody tr, [data-testid=\"journal-entry\"]').length");
  console.log(`rows on screen after the journal tab: ${rows} (lists page instead of drawing every record)`);
  console.log(`payments tab / dashboard: ${(figures.payments / figures.dashboard).toFixed(2)}x; ledger / dashboard: ${(figures.ledger / figures.dashboard).toFixed(2)}x`);
} finally {
  await app.close();
}
