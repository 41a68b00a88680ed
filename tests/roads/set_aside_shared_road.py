#!/usr/bin/env python3
"""A damaged log record set aside by one runner while another holds it,
through the runner.

Usage: set_aside_shared_road.py --runner PATH/TO/varkona-cmd

Runner P adds three items and reads them, so that it holds every record of
the log. A byte of the last item's first record (or of the middle one's) is
then flipped on the disk. Runner Q starts beside P, finds the damage, sets it aside and
writes, so that its first record takes the number the set-aside one had.
Then both write and fold (P through the backup export, Q through the store
inspection), taking turns. P's reads after Q's set-aside hold what the
records before the damage and Q's writes hold; a fresh runner finds every
write either acknowledged, in the files its own fold writes and after it,
and nothing of the set-aside record.
"""
import json
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main
from crash_support import read_watched
from damaged_log_road import LOG, api, records
from storage_faults_road import Copy, owner_root


def item(r, name):
    return r.ok("inventory_create_item_cmd", {"data": {"name": name, "sku": name.upper(), "quantity": 3}})["_id"]


def items(r):
    return {i["_id"] for i in r.ok("inventory_get_all_items_cmd")}


def run(c, root, opts):
    exe = opts["--runner"]
    for where in ("last", "middle"):
        base, _ = owner_root(exe, f"set-aside-shared-{where}")
        try:
            with Runner(exe, base) as p:
                starts = []  # where each item's records start in the log
                for name in ("Alpha", "Beta", "Gamma"):
                    starts.append(len(records(base.data.joinpath(*LOG).read_bytes())[1]))
                    item(p, name)
                before = items(p)
                header, lines = records(base.data.joinpath(*LOG).read_bytes())
                at = starts[2] if where == "last" else starts[1]
                with Copy(base, "set-aside-shared-want") as copy:
                    copy.data.joinpath(*LOG).write_bytes(header + b"".join(lines[:at]))
                    with Runner(exe, copy) as w:
                        kept = items(w)
                c.true(f"{where}: the damaged record holds a write P read", kept < before, f"({kept} {before})")
                line = lines[at]
                lines[at] = line[:len(line) // 2] + bytes([line[len(line) // 2] ^ 0x01]) + line[len(line) // 2 + 1:]
                base.data.joinpath(*LOG).write_bytes(header + b"".join(lines))
                acked = set()
                with Runner(exe, base) as q:
                    c.eq(f"{where}: Q reads what came before the damage", items(q), kept)
                    acked.add(item(q, "Q one"))
                    c.eq(f"{where}: P reads what Q holds, not the record set aside", items(p), kept | acked)
                    acked.add(item(p, "P one"))
                    c.eq(f"{where}: P's backup export folds", api(p, "GET /api/velk-backup").get("status"), 200)
                    c.eq(f"{where}: Q finds P's write", items(q), kept | acked)
                    acked.add(item(q, "Q two"))
                    q.value("list_db_collections")
                    acked.add(item(p, "P two"))
                    c.eq(f"{where}: Q finds everything", items(q), kept | acked)
            with Runner(exe, base) as fresh:
                c.eq(f"{where}: a fresh runner finds every acknowledged write and nothing set aside",
                     items(fresh), kept | acked)
                read_watched(fresh)  # folds again
            with Runner(exe, base) as fresh:
                c.eq(f"{where}: and so do the files after its fold", items(fresh), kept | acked)
                notes = fresh.value("health_check").get("setAside", [])
                c.eq(f"{where}: the set-aside is told", len(notes), 1)
        finally:
            base.__exit__(None, None, None)


if __name__ == "__main__":
    main(run, "set aside shared", __doc__.split("\n\n")[1])
