// The desktop shell end to end: the window on the embedded front end, the
// IPC bridge to the real back end, refusals, and a page download.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { openApp } from "../lib/harness.mjs";
import { signUpOwner } from "../pages/people.mjs";

describe("desktop shell", () => {
  let app;

  before(async () => {
    app = await openApp();
    await app.waitForFrontEnd();
  });

  after(async () => {
    await app?.close();
  });

  it("opens the window on the embedded front end at the app origin", async () => {
    const url = await app.url();
    assert.match(url, /^app:\/\/localhost\//);
    assert.equal(await app.script("return document.documentElement.lang"), "en");
    const title = await app.script("return document.title");
    assert.ok(title.length > 0);
    await app.screenshot("shell-first-page");
  });

  it("round-trips health_check and get_app_paths through the real bridge", async () => {
    const health = await app.invoke("health_check");
    assert.equal(health.ok, true);
    assert.equal(health.value.ok, true);
    assert.equal(health.value.version, "0.1.0");
    assert.equal(typeof health.value.backend, "string");

    const paths = await app.invoke("get_app_paths");
    assert.equal(paths.ok, true);
    // Key order as the page sees it (WebDriver's own copy of a value need not keep it).
    const keys = await app.script("return window.varkona.invoke('get_app_paths').then((v) => Object.keys(v))");
    assert.deepEqual(keys, ["data_root", "db_dir", "secrets_dir"]);
    assert.equal(paths.value.data_root, app.dirs.dataRoot);
  });

  it("rejects an unknown command with the bare text", async () => {
    const r = await app.invoke("no_such_command_cmd", {});
    assert.deepEqual(r, {
      ok: false,
      error: "Command no_such_command_cmd not found",
      errorType: "string",
      isError: false,
    });
    const cased = await app.invoke("Health_check");
    assert.equal(cased.error, "Command Health_check not found");
  });

  it("passes an argument error on as the bridge's text", async () => {
    // A command open before sign-in, so that its arguments are read.
    const r = await app.invoke("auth_login", { identifier: 5, password: "x" });
    assert.equal(r.ok, false);
    assert.equal(r.errorType, "string");
    assert.match(r.error, /^invalid args `identifier` for command `auth_login`: /);
  });

  it("answers the granted shell operations and refuses the rest with the ACL text", async () => {
    assert.deepEqual(await app.invoke("plugin:app|version"), { ok: true, value: "5.0.0" });
    assert.deepEqual(await app.invoke("plugin:app|name"), { ok: true, value: "Varkona ERP" });
    assert.deepEqual(await app.invoke("plugin:app|identifier"), { ok: true, value: "co.varkonaerp.erp" });
    const maximized = await app.invoke("plugin:window|is_maximized");
    assert.equal(maximized.ok, true);
    assert.equal(typeof maximized.value, "boolean");
    assert.deepEqual(await app.invoke("plugin:window|title"), { ok: true, value: "Varkona ERP" });
    for (const key of ["plugin:window|close", "plugin:window|set_title", "plugin:window|minimize", "plugin:store|load"]) {
      const r = await app.invoke(key, { value: "x" });
      assert.deepEqual(r, { ok: false, error: `Command ${key} not allowed by ACL`, errorType: "string", isError: false });
    }
    assert.deepEqual(await app.invoke("plugin:window|title"), { ok: true, value: "Varkona ERP" });
  });

  it("keeps calls in order and the page responsive while commands run", async () => {
    const results = await app.script(`
      const calls = [];
      for (let i = 0; i < 50; i++) calls.push(window.varkona.invoke(i % 2 ? "health_check" : "get_app_paths", {}));
      return Promise.all(calls).then((r) => r.map((x) => (x.ok === true ? "h" : x.data_root ? "p" : "?")).join(""));`);
    assert.equal(results, "ph".repeat(25));
  });

  it("saves a page download (a Blob through a temporary link) into the download folder", async () => {
    await app.script(`
      const blob = new Blob(["id,name\\n1,Widget\\n"], { type: "text/csv" });
      const a = document.createElement("a");
      a.href = URL.createObjectURL(blob);
      a.download = "report.csv";
      document.body.appendChild(a);
      a.click();
      a.remove();`);
    const names = await app.waitForDownload((n) => n.startsWith("report"));
    assert.deepEqual(names, ["report.csv"]);
    assert.equal(readFileSync(join(app.dirs.downloads, "report.csv"), "utf8"), "id,name\n1,Widget\n");
  });

  it("keeps the web view's own storage the user's alone, and a download the user's usual mode", async () => {
    // What the page keeps for itself (recent receipts, parked carts) lands in the web view's SQLite files.
    await app.script(`localStorage.setItem("pos_receipts", JSON.stringify([{ id: "R-1", total: 5 }]));
      localStorage.setItem("pos_held_orders", "[]");`);
    const storage = [join(app.dirs.data, "co.varkonaerp.erp", "webview"), join(app.dirs.cache, "co.varkonaerp.erp", "webview")];
    const walk = (dir) => readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
      const path = join(dir, e.name);
      return e.isDirectory() ? [path, ...walk(path)] : [path];
    });
    await app.session.wait(async () => walk(storage[0]).some((p) => /localstorage|LocalStorage/i.test(p) && statSync(p).isFile()), 30_000, "the page's storage on disk");
    const open = [];
    for (const dir of storage) {
      for (const path of [dir, ...walk(dir)]) {
        const st = statSync(path, { throwIfNoEntry: false });
        if (!st) continue; // a journal file gone since it was listed
        const mode = st.mode & 0o777;
        if (st.isDirectory() ? mode !== 0o700 : st.isFile() && mode !== 0o600) open.push(`${path} ${mode.toString(8)}`);
      }
    }
    assert.deepEqual(open, []);
    assert.equal(statSync(join(app.dirs.downloads, "report.csv")).mode & 0o777, 0o666 & ~process.umask());
  });

  it("answers screenshots of a page that has settled and paints nothing new", async () => {
    // Two animation frames with nothing to paint: the page is idle.
    await app.script("return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))");
    for (const n of [1, 2, 3, 4, 5]) {
      assert.ok(await app.screenshot(`shell-settled-${n}`), `screenshot ${n} of the settled page answered`);
    }
  });

  it("serves the embedded files with their types, the policy on documents and deep links", async () => {
    const r = await app.script(`
      const get = async (path, init) => {
        const res = await fetch(path, init);
        return { status: res.status, type: res.headers.get("content-type"),
                 csp: res.headers.get("content-security-policy"), acao: res.headers.get("access-control-allow-origin"),
                 body: await res.text() };
      };
      const script = document.querySelector("script[type=module]").getAttribute("src");
      return Promise.all([get("/"), get("/no/such/route"), get(script), get("/api/no-such-endpoint", { method: "POST", body: "{}" })]);`);
    const [root, deep, js, api] = r;
    assert.equal(root.status, 200);
    assert.equal(root.type, "text/html; charset=utf-8");
    assert.match(root.csp, /script-src 'self'/);
    assert.equal(root.acao, "app://localhost");
    assert.equal(deep.status, 200);
    assert.equal(deep.body, root.body);
    assert.equal(js.type, "text/javascript; charset=utf-8");
    assert.equal(js.csp, null);
    assert.equal(api.type, "application/json; charset=utf-8");
    assert.equal(api.status, 404);
  });

  it("stays on the app origin when the page tries to leave it", async () => {
    await app.script("window.location.href = 'file:///etc/hostname'");
    await new Promise((r) => setTimeout(r, 500));
    assert.match(await app.url(), /^app:\/\/localhost\//);
  });
  it("hands a large reply over whole, in pieces the page can take once each", async () => {
    const odd = "a\u2028b </script> \u{1F600} \u00e9 \\ \"q\"";
    await signUpOwner(app, { firstName: "Shell", lastName: "Owner", email: "shell@owner.example", username: "shell", password: "s3cret-pass", company: "Shell Co" });
    const docs = Array.from({ length: 4000 }, (_, i) => ({ _id: `big-${i}`, n: i, text: `${odd} ${"x".repeat(60)}` }));
    const wrote = await app.invoke("write_collection", { collection: "shell_big", docs });
    assert.equal(wrote.ok, true, wrote.error);
    const back = await app.invoke("read_collection", { collection: "shell_big" });
    assert.equal(back.ok, true, back.error);
    // The store may add its own members (the organisation); what was written comes back as it was.
    assert.deepEqual(back.value.map((d) => [d._id, d.n, d.text]), docs.map((d) => [d._id, d.n, d.text]));
    const taken = await app.script(`
      const channel = window.webkit.messageHandlers.varkona;
      const piece = (token, i) => channel.postMessage({ cmd: "plugin:bridge|piece", args: JSON.stringify({ token, piece: i }) });
      const ticket = JSON.parse(await channel.postMessage({ cmd: "read_collection", args: JSON.stringify({ collection: "shell_big" }) }));
      const pieces = [];
      for (let i = 0; i < ticket.pieces; i++) pieces.push(await piece(ticket.parked, i));
      const again = await piece(ticket.parked, 0);
      const madeUp = await piece("0".repeat(32), 0);
      return { token: ticket.parked, pieces: ticket.pieces, count: JSON.parse(pieces.join("")).value.length, again, madeUp };`);
    assert.match(taken.token, /^[0-9a-f]{32}$/);
    assert.ok(taken.pieces > 1, `${taken.pieces} pieces`);
    assert.deepEqual({ ...taken, token: "", pieces: 0 }, { token: "", pieces: 0, count: 4000, again: null, madeUp: null });
  });
});
