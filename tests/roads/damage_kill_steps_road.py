#!/usr/bin/env python3
"""kill -9, and the power cut, at every storage step of mending a damaged
data root, through the runner.

Usage: damage_kill_steps_road.py --runner PATH/TO/varkona-cmd --fault-lib PATH/TO/vk_storage_fault.so

An owner's runner folds once (the backup export), then a runner adds items
and is killed before its orderly end, so the log holds them unfolded. On a
copy of that data root for each damage (a byte flipped in a middle log
record; positions past the log's end; positions missing), a runner's first
read and its fold (the store inspection) mend it: it sets the record aside
or the positions, writes new positions or a log of a new generation and
notes what it told. The fault library kills that runner (or cuts the power)
before its N-th storage step, for N = 1, 2, ... until a run ends by itself.
After every kill a fresh runner finds what a run never killed finds, the
user is told, and a second fresh runner finds the same.
"""
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main
from crash_support import read_watched
from damaged_log_road import LOG, api, records
from storage_faults_road import POWER_CUT, Copy, faulted, owner_root

POSITIONS = ("log", "positions")
MOST_STEPS = 60


def prepared(exe):
    base, _ = owner_root(exe, "damage-kill-steps")
    with Runner(exe, base) as r:
        api(r, "GET /api/velk-backup")
        for n in range(3):
            r.ok("inventory_create_item_cmd", {"data": {"name": f"Item {n}", "sku": f"K{n}", "quantity": 4}})
    return base


def damages(base):
    """(what, apply(copy))."""
    header, lines = records(base.data.joinpath(*LOG).read_bytes())
    mid = len(lines) // 2
    line = lines[mid]
    flipped = line[:len(line) // 2] + bytes([line[len(line) // 2] ^ 0x01]) + line[len(line) // 2 + 1:]
    damaged_log = header + b"".join(lines[:mid] + [flipped] + lines[mid + 1:])
    return [
        ("a byte flipped in a middle record", lambda copy: copy.data.joinpath(*LOG).write_bytes(damaged_log)),
        ("positions past the log", lambda copy: copy.data.joinpath(*POSITIONS).write_text(
            '{"log":"%s","held":{"inventory_items":1000000000}}' % header.split(b" ")[2].decode())),
        ("positions missing", lambda copy: copy.data.joinpath(*POSITIONS).unlink()),
    ]


def after(exe, root):
    """What fresh runners find: the watched collections, and how many notes health_check tells."""
    with Runner(exe, root) as r:
        found = read_watched(r)
        told = len(r.value("health_check").get("setAside", []))
    with Runner(exe, root) as r:
        again = read_watched(r)
    return found, told, again


def run(c, root, opts):
    exe, lib = opts["--runner"], opts.get("--fault-lib")
    if not lib:
        raise SystemExit("--fault-lib is needed")
    base = prepared(exe)
    try:
        for what, damage in damages(base):
            with Copy(base, "damage-kill-steps-want") as copy:
                damage(copy)
                want, told, _ = after(exe, copy)
            c.true(f"{what}: told", told >= 1)
            for mode, how in (("VARKONA_FAULT_KILL_AT", "killed"), (POWER_CUT, "power cut")):
                for n in range(1, MOST_STEPS + 1):
                    with Copy(base, "damage-kill-steps-run") as copy:
                        damage(copy)
                        reply, steps = faulted(exe, copy, lib, "read_collection", {"collection": "inventory_items"},
                                               mode, n)
                        found, noted, again = after(exe, copy)
                        c.eq(f"{what}, {how} before step {n}: what an unkilled run finds", found, want)
                        c.true(f"{what}, {how} before step {n}: the user is told", noted >= 1)
                        c.eq(f"{what}, {how} before step {n}: a second runner finds the same", again, found)
                    if reply is not None and steps < n:
                        break
                else:
                    c.true(f"{what}: {how}: the run ends within {MOST_STEPS} steps", False)
    finally:
        base.__exit__(None, None, None)


if __name__ == "__main__":
    main(run, "damage kill steps", __doc__.split("\n\n")[1])
