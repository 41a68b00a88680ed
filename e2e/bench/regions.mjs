// A process's memory by kind of mapping, read from /proc/<pid>/smaps.
import { readFileSync } from "node:fs";

/** A mapping's kind: anonymous (JIT code apart), the heap, or the file's name. */
function kindOf(name, perms) {
  if (!name) return perms.includes("x") ? "anonymous, executable (JIT code)" : "anonymous";
  if (name.startsWith("[")) return name;
  return name.split(" (")[0].split("/").pop();
}

/** Private and PSS kB of a process's mappings, summed by kind. */
export function memoryByKind(pid) {
  const kinds = new Map();
  let current = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, "utf8").split("\n")) {
    const head = /^[0-9a-f]+-[0-9a-f]+ (\S+) \S+ \S+ \d+\s*(.*)$/.exec(line);
    if (head) {
      const kind = kindOf(head[2].trim(), head[1]);
      if (!kinds.has(kind)) kinds.set(kind, { private: 0, pss: 0 });
      current = kinds.get(kind);
      continue;
    }
    const field = /^(Pss|Private_Clean|Private_Dirty):\s+(\d+) kB/.exec(line);
    if (field && current) current[field[1] === "Pss" ? "pss" : "private"] += Number(field[2]);
  }
  return kinds;
}
