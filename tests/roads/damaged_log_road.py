#!/usr/bin/env python3
"""A damaged write-ahead log through the runner.

Usage: damaged_log_road.py --runner PATH/TO/varkona-cmd

An owner signs up, a runner creates an item, makes a sale and raises and
pays an invoice, and is killed with SIGKILL before its orderly end, so the
log still holds those writes unfolded. Its log is then damaged three ways,
each on a copy of that data root: a byte of a record's envelope flipped, a
record's sequence number changed, and a record taken from another data
root's log (renumbered to stand in its place, so only the log it was sealed
for differs). A fresh runner's read and write then both fail with an error
naming the damaged write-ahead log record, and neither they nor the
runner's orderly end change anything: the collection files and the log are
byte for byte as before. Put back, the good log gives every write the
killed runner acknowledged, as a runner over an undamaged copy finds them.
"""
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main
from crash_support import Mortal, read_watched, sale_and_invoice
from storage_faults_road import Copy, owner_root

LOG = ("log", "varkona.log")


def killed_after_writes(exe, root):
    """The writes through a runner killed before its end; what it answered."""
    got = {}
    with Mortal(exe, root) as m:
        got["item"] = m.data("inventory_create_item_cmd", {"data": {"name": "Tea", "sku": "TEA", "quantity": 90}})
        sale_and_invoice(m, got["item"], got)
        m.kill()
    return got


def stored_bytes(root):
    """The collection files and the log, byte for byte."""
    files = {"db/" + p.name: p.read_bytes() for p in sorted(root.db.iterdir()) if p.is_file()}
    files["log"] = root.data.joinpath(*LOG).read_bytes()
    return files


def records(log):
    """The log's header line and its record lines (each with its line feed)."""
    lines = log.splitlines(keepends=True)
    return lines[0], lines[1:]


def renumbered(line, seq):
    """The record line with another sequence number in front."""
    return str(seq).encode() + line[line.index(b" "):]


def flip_byte(line, other):
    """A byte in the middle of the envelope flipped: the line keeps its length."""
    at = len(line) // 2
    return line[:at] + bytes([line[at] ^ 0x01]) + line[at + 1:]


def change_seq(line, other):
    return renumbered(line, int(line.split(b" ", 1)[0]) + 1)


def from_other_log(line, other):
    return renumbered(other, int(line.split(b" ", 1)[0]))


# (what, how the middle record is damaged, the record the error names: its own number, or one past it)
DAMAGES = (
    ("a flipped byte inside a record", flip_byte, 0),
    ("a record's sequence number changed", change_seq, 1),
    ("a record from another data root's log", from_other_log, 0),
)


def other_record(exe):
    """A record line of another data root's log."""
    other, _ = owner_root(exe, "damaged-log-other")
    try:
        killed_after_writes(exe, other)
        _, lines = records(other.data.joinpath(*LOG).read_bytes())
        return lines[len(lines) // 2]
    finally:
        other.__exit__(None, None, None)


def one_damage(c, exe, base, good, want, other, damage):
    what, change, named = damage
    with Copy(base, "damaged-log-run") as root:
        log_path = root.data.joinpath(*LOG)
        header, lines = records(good)
        middle = len(lines) // 2
        seq = int(lines[middle].split(b" ", 1)[0]) + named
        lines[middle] = change(lines[middle], other)
        log_path.write_bytes(header + b"".join(lines))
        before = stored_bytes(root)
        head = f"damaged write-ahead log record {seq} ({log_path}"
        with Runner(exe, root) as r:
            read = r.rejection("read_collection", {"collection": "pos_orders"})
            c.true(f"{what}: a read fails naming the record", read.startswith(head), f"({read[:200]})")
            write = r.rejection("inventory_create_item_cmd", {"data": {"name": "Refused", "quantity": 1}})
            c.true(f"{what}: a write fails naming the record", write.startswith(head), f"({write[:200]})")
        c.true(f"{what}: the files and the log are as they were", stored_bytes(root) == before)
        log_path.write_bytes(good)
        with Runner(exe, root) as r:
            c.eq(f"{what}: the good log put back gives everything", read_watched(r), want)


def run(c, root, opts):
    exe = opts["--runner"]
    base, _ = owner_root(exe, "damaged-log-base")
    try:
        got = killed_after_writes(exe, base)
        c.true("the writes before the kill were answered", all(got.values()), f"({got})")
        good = base.data.joinpath(*LOG).read_bytes()
        c.true("the log holds the unfolded records", len(records(good)[1]) >= 3, f"({good[:80]!r})")
        with Copy(base, "damaged-log-want") as undamaged:
            with Runner(exe, undamaged) as r:
                want = read_watched(r)
        c.eq("the acknowledged order is there", got["order"]["_id"] in want["pos_orders"], True)
        c.eq("the acknowledged payment is there", got["payment"]["_id"] in want["payments"], True)
        other = other_record(exe)
        for damage in DAMAGES:
            one_damage(c, exe, base, good, want, other, damage)
    finally:
        base.__exit__(None, None, None)


if __name__ == "__main__":
    main(run, "damaged log", __doc__.split("\n\n")[1])
