#!/usr/bin/env python3
"""A log's positions file that names records the log does not hold, through
the runner.

Usage: positions_road.py --runner PATH/TO/varkona-cmd

An owner's runner makes a sale and is killed before its orderly end, so the
log holds it unfolded. The positions file is then made to say that the
collection files hold the log far past its last record. A fresh runner's
read and write are refused with an error naming the positions file and the
log's last record, nothing is folded (the files, the log and the positions
are byte for byte as before, the runner's orderly end included), and with
the positions put back every acknowledged write is there.
"""
import json
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main
from crash_support import read_watched
from damaged_log_road import LOG, killed_base

POSITIONS = ("log", "positions")


def stored(root):
    files = {p.name: p.read_bytes() for p in sorted(root.db.iterdir()) if p.is_file()}
    files["log"] = root.data.joinpath(*LOG).read_bytes()
    files["positions"] = root.data.joinpath(*POSITIONS).read_bytes()
    return files


def run(c, root, opts):
    exe = opts["--runner"]
    base, got = killed_base(c, exe, "positions")
    try:
        path = base.data.joinpath(*POSITIONS)
        good = path.read_bytes()
        positions = json.loads(good)
        positions["held"] = {name: 10 ** 9 for name in list(positions["held"]) + ["pos_orders"]}
        path.write_text(json.dumps(positions))
        before = stored(base)
        with Runner(exe, base) as r:
            read = r.rejection("read_collection", {"collection": "pos_orders"})
            write = r.rejection("inventory_create_item_cmd", {"data": {"name": "Refused", "quantity": 1}})
        for what, text in (("a read", read), ("a write", write)):
            c.true(f"{what} is refused naming the positions file", str(path) in text and "1000000000" in text,
                   f"({text[:300]})")
        c.true("nothing is folded or changed", stored(base) == before)
        path.write_bytes(good)
        with Runner(exe, base) as r:
            docs = read_watched(r)
        c.true("the acknowledged order is there", got["order"]["_id"] in docs["pos_orders"])
        c.true("the acknowledged payment is there", got["payment"]["_id"] in docs["payments"])
    finally:
        base.__exit__(None, None, None)


if __name__ == "__main__":
    main(run, "positions", __doc__.split("\n\n")[1])
