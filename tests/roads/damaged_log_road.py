#!/usr/bin/env python3
"""A damaged write-ahead log through the runner: the data root still opens.

Usage: damaged_log_road.py --runner PATH/TO/varkona-cmd

An owner signs up, a runner creates an item, makes a sale and raises and
pays an invoice, and is killed with SIGKILL before its orderly end, so the
log still holds those writes unfolded. Its log is then damaged, each way on
a copy of that data root: a byte flipped in each record in turn, two
records swapped, a record taken from another data root's log (renumbered to
stand in its place, so only the log it was sealed for differs), a zero-byte
log and a header that does not read. A fresh runner then answers
health_check (which names the file the changes were set aside in and how
many, or that the log could not be read when none can be counted), the
signed-in user, a sign-in, every read and the backup export, and takes a
new write: it finds exactly what a runner finds over the log cut
short before the first damaged record, and the damaged record and all after
it lie byte for byte in the set-aside file beside the log. A second fresh
runner finds the same and the new write.
"""
import json
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, compact, main
from crash_support import Mortal, read_watched, sale_and_invoice
from storage_faults_road import PASSWORD, Copy, owner_root

LOG = ("log", "varkona.log")
OWNER = "owner@faults.test"


def killed_after_writes(exe, root):
    """The writes through a runner killed before its end; what it answered."""
    got = {}
    with Mortal(exe, root) as m:
        got["item"] = m.data("inventory_create_item_cmd", {"data": {"name": "Tea", "sku": "TEA", "quantity": 90}})
        sale_and_invoice(m, got["item"], got)
        m.kill()
    return got


def killed_base(c, exe, name):
    """An owner's data root whose log holds a killed runner's writes unfolded; it and what they answered."""
    base, _ = owner_root(exe, name)
    got = killed_after_writes(exe, base)
    c.true("the writes before the kill were answered", all(got.values()), f"({got})")
    return base, got


def records(log):
    """The log's header line and its record lines (each with its line feed)."""
    lines = log.splitlines(keepends=True)
    return lines[0], lines[1:]


def renumbered(line, seq):
    """The record line with another sequence number in front."""
    return str(seq).encode() + line[line.index(b" "):]


def api(runner, request):
    """A same-origin request of the runner ({"api": ...}): the answer line."""
    runner.proc.stdin.write(compact({"api": request}) + "\n")
    runner.proc.stdin.flush()
    return json.loads(runner.proc.stdout.readline())


def set_aside_files(root):
    return sorted(p for p in root.data.joinpath(LOG[0]).iterdir() if p.name.endswith(".set-aside"))


def state_over_log(exe, base, log_bytes, name):
    """What a runner finds on a copy of the data root with this log."""
    with Copy(base, name) as root:
        root.data.joinpath(*LOG).write_bytes(log_bytes)
        with Runner(exe, root) as r:
            return read_watched(r)


def check_opens(c, what, exe, root, want, aside_bytes, changes):
    """A fresh runner over the damaged data root answers everything; what is set aside is told."""
    with Runner(exe, root) as r:
        health = r.value("health_check")
        c.eq(f"{what}: health_check answers", health.get("ok"), True)
        c.true(f"{what}: the user is still signed in", json.loads(r.text("auth_get_current_user")) is not None)
        c.eq(f"{what}: every read answers with what the records before the damage hold", read_watched(r), want)
        backup = api(r, "GET /api/velk-backup")
        c.eq(f"{what}: the backup export answers", backup.get("status"), 200)
        c.true(f"{what}: a sign-in answers", r.call("auth_login", {"identifier": OWNER, "password": PASSWORD})[0])
        item = r.ok("inventory_create_item_cmd", {"data": {"name": "After", "sku": "AFTER", "quantity": 1}})
    files = set_aside_files(root)
    c.eq(f"{what}: one file set aside", len(files), 1)
    if files:
        c.true(f"{what}: the damaged record and all after it are set aside byte for byte",
               files[0].read_bytes() == aside_bytes)
    notices = health.get("setAside", [])
    if changes:
        file = str(files[0]) if files else "?"
        c.eq(f"{what}: health_check tells the user", [(n.get("changes"), n.get("message")) for n in notices],
             [(changes, f"{changes} recent change{'s' if changes != 1 else ''} could not be read and "
                        f"{'were' if changes != 1 else 'was'} set aside in {file}; your other records are safe")])
    else:
        # No record could be counted (a zero-byte log): told all the same.
        c.eq(f"{what}: health_check tells the user", [(n.get("changes"), files and str(files[0]) in n.get("message"))
                                                      for n in notices], [(0, True)])
    with Runner(exe, root) as r:
        again = read_watched(r)
        c.eq(f"{what}: a second runner finds the new write", item["_id"] in again["inventory_items"], True)
        del again["inventory_items"][item["_id"]]
        c.eq(f"{what}: and the same as the first", again, want)


def damages(header, lines, other):
    """(what, the damaged log, how many lines stay before the damage, whether the header went too)."""
    out = []
    for i, line in enumerate(lines):
        at = len(line) // 2
        flipped = line[:at] + bytes([line[at] ^ 0x01]) + line[at + 1:]
        out.append((f"a byte flipped in record {i + 1} of {len(lines)}", lines[:i] + [flipped] + lines[i + 1:], i))
    mid = len(lines) // 2
    swapped = lines[:mid] + [lines[mid + 1], lines[mid]] + lines[mid + 2:]
    out.append(("two records swapped", swapped, mid))
    seq = int(lines[mid].split(b" ", 1)[0])
    foreign = lines[:mid] + [renumbered(other, seq)] + lines[mid + 1:]
    out.append(("a record from another data root's log", foreign, mid))
    return [(what, header + b"".join(body), header + b"".join(lines[:kept]), len(lines) - kept)
            for what, body, kept in out]


def other_record(exe):
    """A record line of another data root's log."""
    other, _ = owner_root(exe, "damaged-log-other")
    try:
        killed_after_writes(exe, other)
        _, lines = records(other.data.joinpath(*LOG).read_bytes())
        return lines[len(lines) // 2]
    finally:
        other.__exit__(None, None, None)


def run(c, root, opts):
    exe = opts["--runner"]
    base, _ = killed_base(c, exe, "damaged-log-base")
    try:
        good = base.data.joinpath(*LOG).read_bytes()
        header, lines = records(good)
        c.true("the log holds the unfolded records", len(lines) >= 3, f"({good[:80]!r})")
        other = other_record(exe)
        wants = {}
        cases = damages(header, lines, other)
        cases += [("a zero-byte log", b"", header, 0),
                  ("a header that does not read", b"VKLOG 9" + good[7:], header, len(lines))]
        for what, damaged, kept, changes in cases:
            if kept not in wants:
                wants[kept] = state_over_log(exe, base, kept, "damaged-log-want")
            whole = not damaged.startswith(header)
            with Copy(base, "damaged-log-run") as copy:
                copy.data.joinpath(*LOG).write_bytes(damaged)
                check_opens(c, what, exe, copy, wants[kept], damaged if whole else damaged[len(kept):], changes)
    finally:
        base.__exit__(None, None, None)


if __name__ == "__main__":
    main(run, "damaged log", __doc__.split("\n\n")[1])
