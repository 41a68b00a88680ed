// The project's fake fiscal service for the page tests: started in its own
// folder, scripted through fault files, stopped with the test.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { repoRoot } from "../lib/harness.mjs";

export async function startFakeFdms() {
  const dir = mkdtempSync(join(tmpdir(), "vk-fake-fdms-"));
  const proc = spawn("python3", [join(repoRoot, "tests", "fiscal", "fake_fdms", "fake_fdms.py"), "--dir", dir], { stdio: "ignore" });
  const ready = join(dir, "ready.json");
  for (let i = 0; i < 600 && !existsSync(ready) && proc.exitCode === null; i++) await new Promise((r) => setTimeout(r, 50));
  if (!existsSync(ready)) {
    proc.kill();
    throw new Error("the fake fiscal service did not start");
  }
  const info = JSON.parse(readFileSync(ready, "utf8"));
  let faults = 0;
  return {
    url: `https://127.0.0.1:${info.port}`,
    ca: info.ca,
    env() {
      return { VARKONA_FDMS_TEST_URL: this.url, VARKONA_FDMS_CA_FILE: this.ca, VARKONA_FDMS_TIMEOUT_MS: "5000" };
    },
    /** The next requests answered as scripted (e.g. { endpoint: "*", reset: true }: the service is unreachable). */
    fault(answer) {
      mkdirSync(join(dir, "faults"), { recursive: true });
      const path = join(dir, "faults", `${String(++faults).padStart(6, "0")}.json`);
      writeFileSync(`${path}.tmp`, JSON.stringify(answer));
      renameSync(`${path}.tmp`, path);
    },
    log(endpoint) {
      const file = join(dir, "log.jsonl");
      const lines = existsSync(file) ? readFileSync(file, "utf8").split("\n").filter(Boolean) : [];
      return lines.map((l) => JSON.parse(l)).filter((e) => !endpoint || String(e.path ?? "").endsWith(`/${endpoint}`));
    },
    stop() {
      proc.kill();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
