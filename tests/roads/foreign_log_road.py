#!/usr/bin/env python3
"""A whole write-ahead log copied in from another data root, through the runner.

Usage: foreign_log_road.py --runner PATH/TO/varkona-cmd

Two owners sign up on two data roots under the same at-rest key. The second
makes a sale and is killed before its orderly end, so its log holds the
sale unfolded; that log is copied whole over the first data root's. A fresh
runner on the first then finds exactly what its own files hold (nothing of
the other organisation, in memory or, after its orderly end and its fold,
in the files), health_check tells the user the other log's records were set
aside and where, the other log lies byte for byte in that file, and a new
write goes into a log of the first data root's own.
"""
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main
from crash_support import read_watched
from damaged_log_road import LOG, killed_after_writes, records, set_aside_files
from storage_faults_road import owner_root


def run(c, root, opts):
    exe = opts["--runner"]
    mine, _ = owner_root(exe, "foreign-log-mine")
    other, other_org = owner_root(exe, "foreign-log-other")
    try:
        with Runner(exe, mine) as r:
            r.ok("inventory_create_item_cmd", {"data": {"name": "Own", "sku": "OWN", "quantity": 5}})
        with Runner(exe, mine) as r:
            want = read_watched(r)
        own_header, _ = records(mine.data.joinpath(*LOG).read_bytes())
        killed_after_writes(exe, other)
        foreign = other.data.joinpath(*LOG).read_bytes()
        _, foreign_lines = records(foreign)
        mine.data.joinpath(*LOG).write_bytes(foreign)
        with Runner(exe, mine) as r:
            health = r.value("health_check")
            c.eq("the own records, nothing of the other log", read_watched(r), want)
            item = r.ok("inventory_create_item_cmd", {"data": {"name": "Next", "sku": "NEXT", "quantity": 1}})
        files = set_aside_files(mine)
        c.eq("the other log is set aside whole", [f.read_bytes() for f in files], [foreign])
        c.eq("health_check tells how many and where", [n.get("changes") for n in health.get("setAside", [])],
             [len(foreign_lines)])
        c.true("the message names the file", files and health.get("setAside") and
               str(files[0]) in health["setAside"][0]["message"])
        c.eq("the new log is this data root's", records(mine.data.joinpath(*LOG).read_bytes())[0].split(b" ")[2],
             own_header.split(b" ")[2])
        with Runner(exe, mine) as r:
            again = read_watched(r)
        c.true("the new write is there", item["_id"] in again["inventory_items"])
        c.eq("no document of the other organisation in any collection",
             [d["_id"] for docs in again.values() for d in docs.values() if d.get("orgId") == other_org], [])
    finally:
        mine.__exit__(None, None, None)
        other.__exit__(None, None, None)


if __name__ == "__main__":
    main(run, "foreign log", __doc__.split("\n\n")[1])
