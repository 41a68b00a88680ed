#!/usr/bin/env python3
"""A log's positions file that cannot be trusted, through the runner.

Usage: positions_road.py --runner PATH/TO/varkona-cmd

An owner's runner folds once (the backup export), then a runner makes a
sale and raises and pays an invoice and is killed before its orderly end,
so the log holds them unfolded past the positions the fold wrote. On a copy
of that data root for each case, the positions file is made to say that
the files hold the log past its last record, a number or a digit of the
log's id is changed on the disk, its bytes are cut short, or it is removed.
A fresh runner then answers health_check (which tells once, in plain words,
that every change in the log was applied again), the signed-in user, a
sign-in, every read and the backup export, and takes a new write; every
acknowledged write is there, the log is not set aside, and a second fresh
runner finds the same, the new write and the one note.
"""
import hashlib
import json
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main
from crash_support import read_watched
from damaged_log_road import LOG, OWNER, api, killed_after_writes, set_aside_files
from storage_faults_road import PASSWORD, Copy, owner_root

POSITIONS = ("log", "positions")


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def summed(log, held):
    """A positions file's text with the sum the store writes."""
    body = {"log": log, "held": held}
    return compact({**body, "sum": hashlib.sha256(compact(body).encode()).hexdigest()}).encode()


def cases(good):
    """(what, the positions file's new bytes, None to remove it)."""
    positions = json.loads(good)
    held, log = positions["held"], positions["log"]
    past = summed(log, {name: 10 ** 9 for name in list(held) + ["pos_orders"]})
    name = sorted(held)[0]
    wrong = good.replace(f'"{name}":{held[name]}'.encode(), f'"{name}":{held[name] + 1}'.encode())
    at = good.index(log.encode()) + 7
    digit = good[:at] + (b"1" if good[at:at + 1] == b"0" else b"0") + good[at + 1:]
    return [("positions past the log's end", past), ("a number changed", wrong),
            ("a digit of the log's id changed", digit), ("cut short", good[:len(good) // 2]), ("missing", None)]


def run(c, root, opts):
    exe = opts["--runner"]
    base, _ = owner_root(exe, "positions")
    try:
        with Runner(exe, base) as r:
            c.eq("the backup export folds", api(r, "GET /api/velk-backup").get("status"), 200)
        got = killed_after_writes(exe, base)
        c.true("the writes before the kill were answered", all(got.values()), f"({got})")
        path = base.data.joinpath(*POSITIONS)
        good = path.read_bytes()
        c.true("the fold held positions", json.loads(good)["held"], f"({good!r})")
        with Copy(base, "positions-want") as copy, Runner(exe, copy) as r:
            want = read_watched(r)
        for what, replaced in cases(good):
            with Copy(base, "positions-run") as copy:
                target = copy.data.joinpath(*POSITIONS)
                if replaced is None:
                    target.unlink()
                else:
                    target.write_bytes(replaced)
                with Runner(exe, copy) as r:
                    health = r.value("health_check")
                    c.true(f"{what}: the user is still signed in",
                           json.loads(r.text("auth_get_current_user")) is not None)
                    c.eq(f"{what}: every acknowledged write is there", read_watched(r), want)
                    c.eq(f"{what}: the backup export answers", api(r, "GET /api/velk-backup").get("status"), 200)
                    c.true(f"{what}: a sign-in answers",
                           r.call("auth_login", {"identifier": OWNER, "password": PASSWORD})[0])
                    item = r.ok("inventory_create_item_cmd", {"data": {"name": "After", "sku": "AFTER", "quantity": 1}})
                notes = health.get("setAside", [])
                c.eq(f"{what}: health_check tells the user once", len(notes), 1)
                c.true(f"{what}: in plain words", notes and notes[0]["message"].startswith(
                    "The record of which changes the collection files hold "), f"({notes})")
                c.true(f"{what}: the log is not set aside", not any(f.name.startswith("varkona.log")
                                                                    for f in set_aside_files(copy)))
                with Runner(exe, copy) as r:
                    again = r.value("health_check").get("setAside", [])
                    docs = read_watched(r)
                c.eq(f"{what}: told once, not at every start", len(again), 1)
                c.true(f"{what}: a second runner finds the new write", item["_id"] in docs["inventory_items"])
                del docs["inventory_items"][item["_id"]]
                c.eq(f"{what}: and the same as the first", docs, want)
    finally:
        base.__exit__(None, None, None)


if __name__ == "__main__":
    main(run, "positions", __doc__.split("\n\n")[1])
