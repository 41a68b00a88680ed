// The work board with many tasks: seeds `count` tasks (300 by default) over
// the board's columns, then opens the Board tab `runs` times and prints the
// longest stretch the page's main thread was busy while the board appeared
// and settled (the longest gap between animation frames, and the longest
// task where the engine reports them), with how many cards were mounted.
// Prints figures only.
//
//   node bench/board.mjs [count] [runs]      (VARKONA_BIN selects the binary)
import { openApp } from "../lib/harness.mjs";
import { clickText, go, signUpOwner } from "../pages/people.mjs";
import { startFrames, stats, stopFrames } from "./frames.mjs";

const count = Number(process.argv[2] ?? 300);
const runs = Number(process.argv[3] ?? 3);
const statuses = ["todo", "in_progress", "review", "done"];
const priorities = ["high", "medium", "low"];

const app = await openApp();
try {
  await app.waitForFrontEnd();
  await app.session.manage().window().setRect({ width: 1280, height: 800 });
  await signUpOwner(app, { firstName: "Bench", lastName: "Board", email: "bench@board.example", username: "board", password: "s3cret-pass", company: "Bench Board" });
  for (let i = 0; i < count; i++) {
    const r = await app.invoke("projects_create_task_cmd", {
      data: { name: `Task ${i} of the bench board`, description: "", status: statuses[i % 4], priority: priorities[i % 3], dueDate: "2027-01-15" },
    });
    if (!r.ok || !r.value.success) throw new Error(`seeding failed: ${JSON.stringify(r).slice(0, 300)}`);
  }
  const gaps = [];
  const tasks = [];
  let mounted = 0;
  for (let run = 0; run < runs; run++) {
    await go(app, run % 2 ? "/dashboard" : "/profile");
    await go(app, "/tasks");
    await app.waitForText("Projects & Tasks");
    await app.session.wait(() => app.script("return !document.querySelector('[data-testid=page-loading]')"), 30_000, "tasks loaded");
    await startFrames(app);
    await clickText(app, "Board", "button");
    await app.waitForText("Kanban boards");
    await app.session.wait(() => app.script("return document.querySelectorAll('[data-testid=kanban-card]').length > 0"), 30_000, "cards shown");
    const r = await stopFrames(app);
    r.cards = await app.script("return document.querySelectorAll('[data-testid=kanban-card]').length");
    gaps.push(r.gap);
    if (r.task !== null) tasks.push(r.task);
    mounted = r.cards;
  }
  console.log(`board: ${count} tasks over ${statuses.length} columns; cards mounted at once: ${mounted}`);
  console.log(`longest gap between frames while the board opened: ${stats(gaps)}`);
  console.log(tasks.length ? `longest task reported by the engine: ${stats(tasks)}` : "longest task: not reported by this engine");
} finally {
  await app.close();
}
