// Large replies through the bridge: a list of payments (about 1.7 MB of JSON
// at 10,000) fetched with window.varkona.invoke, beside JSON.parse of the same
// text in the page, and a small call posted right behind the large one.
// Prints medians and ratios only; nothing here passes or fails on time.
//
//   node bench/replies.mjs [count] [runs]      (VARKONA_BIN selects the binary)
import { openApp } from "../lib/harness.mjs";
import { signUpOwner } from "../pages/people.mjs";
import { seedPayments } from "./seed.mjs";

const count = Number(process.argv[2] ?? 10_000);
const runs = Number(process.argv[3] ?? 15);
const owner = { firstName: "Bench", lastName: "Replies", email: "bench@replies.example", username: "replies", password: "s3cret-pass", company: "Bench Replies" };

// Runs in the page. `raw` posts the bridge's own messages straight to the
// shell's handler (a large reply comes in pieces), so that its time is the
// round trip without the page's handling of the reply; invoke's time less it
// is what the page spends.
const PROBE = `
const [orgId, runs] = arguments;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const channel = window.webkit.messageHandlers.varkona;
const args = { orgId };
const big = () => window.varkona.invoke("finance_get_payments_by_org_cmd", args);
const small = () => window.varkona.invoke("health_check", {});
// The bridge's transport without its parse: the message, then the pieces of
// a parked reply (all asked for at once), joined.
const raw = async () => {
  const text = await channel.postMessage({ cmd: "finance_get_payments_by_org_cmd", args: JSON.stringify(args) });
  const head = text.length < 200 ? JSON.parse(text) : null;
  if (!head || !head.parked) return text;
  const asks = [];
  for (let i = 0; i < head.pieces; i++) asks.push(channel.postMessage({ cmd: "plugin:bridge|piece", args: JSON.stringify({ token: head.parked, piece: i }) }));
  return (await Promise.all(asks)).join("");
};
const first = await big();
if (!first || first.success !== true) throw new Error("payments: " + JSON.stringify(first).slice(0, 200));
const text = JSON.stringify(first);
const f = { invoke: [], raw: [], parse: [], small: [], behind: [], afterLarge: [] };
for (let i = 0; i < runs; i++) {
  let t = performance.now();
  await big();
  f.invoke.push(performance.now() - t);
  t = performance.now();
  await raw();
  f.raw.push(performance.now() - t);
  t = performance.now();
  JSON.parse(text);
  f.parse.push(performance.now() - t);
  t = performance.now();
  await small();
  f.small.push(performance.now() - t);
  t = performance.now();
  let largeDone = 0;
  const large = big().then(() => (largeDone = performance.now()));
  await small();
  const smallDone = performance.now();
  await large;
  f.behind.push(smallDone - t);
  f.afterLarge.push(smallDone - largeDone);
}
const out = { bytes: text.length, count: first.data.length };
for (const k of Object.keys(f)) out[k] = median(f[k]);
return out;`;

const app = await openApp();
try {
  await app.waitForFrontEnd();
  await signUpOwner(app, owner);
  const me = await app.invoke("auth_get_current_user", {});
  const orgId = me.value.sessionUser.publicMetadata.companyId;
  const seeded = await app.invoke("write_collection", { collection: "payments", docs: seedPayments(orgId, count) });
  if (!seeded.ok) throw new Error(`seeding payments: ${seeded.error}`);
  const m = await app.script(PROBE, orgId, runs);
  const ms = (v) => `${v.toFixed(2)} ms`;
  const inPage = Math.max(m.invoke - m.raw, 0);
  console.log(`runs: ${runs} (medians); reply of ${m.count} payments, ${(m.bytes / 1e6).toFixed(2)} MB of JSON`);
  console.log(`large reply through invoke: ${ms(m.invoke)} round trip; the same message straight to the handler: ${ms(m.raw)}`);
  console.log(`the page's handling of the reply (invoke less the raw round trip): ${ms(inPage)}; JSON.parse of the same text in the page: ${ms(m.parse)}; ratio ${(inPage / m.parse).toFixed(2)}x`);
  console.log(`large reply round trip / JSON.parse of its text: ${(m.invoke / m.parse).toFixed(2)}x`);
  console.log(`small call alone: ${ms(m.small)}; posted right behind the large one: answered ${ms(m.behind)} after it was posted, ${ms(m.afterLarge)} after the large one's answer`);
  console.log(`small call behind the large one / large round trip: ${(m.behind / m.invoke).toFixed(2)}x`);
} finally {
  await app.close();
}
