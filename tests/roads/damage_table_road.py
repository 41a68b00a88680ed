#!/usr/bin/env python3
"""The damage table through the runner: what each damage to a data root's
files costs, in acknowledged changes lost without a word and in lock-outs.

Usage: damage_table_road.py --runner PATH/TO/varkona-cmd

An owner's runner adds a contact, an item and an order and folds them into
the files (the backup export); a second runner adds three more and is
killed before its orderly end, so the log holds them unfolded. On a copy of
that data root for each case: a byte flipped in the log's first, a middle
and the last record, its tail cut short, two records swapped, a zero-byte
log, another data root's log with and without the positions, the positions
past the log, changed, cut short and missing, a byte flipped in, a zero-byte
and a missing file of each of users, orgs, pos_orders and contacts, and a
second damage after a first set-aside. A fresh runner then must answer
health_check, the signed-in user, a sign-in and the backup export (else a
lock-out), and every acknowledged change must be in what it reads, or in
what it set aside and told the user of (a damaged log record and those
after it are set aside whole). Each case prints its figures; the damages
this store cannot mend yet are reported as known faults, held to 0 lock-outs
and 0 changes lost.
"""
import json
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main
from crash_support import Mortal
from damaged_log_road import LOG, OWNER, api, killed_after_writes, records
from storage_faults_road import PASSWORD, Copy, owner_root

POSITIONS = ("log", "positions")
FILES = {"users": "users.accounts.json", "orgs": "orgs.organizations.json", "pos_orders": "pos-orders.sales.json",
         "contacts": "contacts.crm.json"}
KINDS = ("contacts", "inventory_items", "pos_orders")


def writes(r, n):
    """A contact, an item and an order; their (collection, id)."""
    contact = r.ok("crm_create_contact_cmd", {"data": {"name": f"Contact {n}"}})
    item = r.ok("inventory_create_item_cmd", {"data": {"name": f"Item {n}", "sku": f"I{n}", "quantity": 9}})
    line = {"itemId": item["_id"], "name": item["name"], "quantity": 1, "price": 2}
    order = r.ok("pos_create_order_cmd", {"data": {"items": [line], "subtotal": 2, "tax": 0, "total": 2}})
    return {("contacts", contact["_id"]), ("inventory_items", item["_id"]), ("pos_orders", order["_id"])}


def prepared(exe):
    """The data root, the acknowledged changes, the owner's ids."""
    base, org = owner_root(exe, "damage-table")
    with Runner(exe, base) as r:
        user = json.loads(r.text("auth_get_current_user"))["user"]["id"]
        acked = writes(r, 1)
        api(r, "GET /api/velk-backup")
    with Mortal(exe, base) as m:
        acked |= writes(m, 2)
        m.kill()
    return base, acked | {("users", user), ("orgs", org)}


def found(r):
    """What a runner reads of every collection the changes are in: (collection, id), and the reads refused."""
    got, refused = set(), []
    for name in KINDS + ("users", "orgs"):
        ok, text = r.call("read_collection", {"collection": name})
        if not ok:
            refused.append(f"{name}: {text[:120]}")
            continue
        got |= {(name, d.get("_id") or d.get("id")) for d in json.loads(text)}
    return got, refused


def outcome(exe, root, acked):
    """(lock-outs, acknowledged changes missing, whether the user was told)."""
    with Runner(exe, root) as r:
        locked = []
        ok, health = r.call("health_check")
        if not ok:
            locked.append("health_check")
        told = bool(ok and json.loads(health).get("setAside"))
        if not r.call("auth_login", {"identifier": OWNER, "password": PASSWORD})[0]:
            locked.append("sign-in")
        ok, user = r.call("auth_get_current_user")
        if not ok or json.loads(user) is None:
            locked.append("signed-in user")
        if api(r, "GET /api/velk-backup").get("status") != 200:
            locked.append("backup export")
        got, refused = found(r)
    return locked + refused, acked - got, told


def flipped(line):
    at = len(line) // 2
    return line[:at] + bytes([line[at] ^ 0x01]) + line[at + 1:]


def log_cases(header, lines, foreign):
    """(what, the log's new bytes or None to remove it, remove the positions too)."""
    mid = len(lines) // 2
    body = lambda ls: header + b"".join(ls)
    return [
        ("a byte flipped in the first record", body([flipped(lines[0])] + lines[1:])),
        ("a byte flipped in a middle record", body(lines[:mid] + [flipped(lines[mid])] + lines[mid + 1:])),
        ("a byte flipped in the last record", body(lines[:-1] + [flipped(lines[-1])])),
        ("swapped records", body(lines[:mid] + [lines[mid + 1], lines[mid]] + lines[mid + 2:])),
        ("a zero-byte log", b""),
        ("another data root's log", foreign),
    ]


def set_aside_told(exe, root):
    """The files health_check tells the user of."""
    with Runner(exe, root) as r:
        notes = r.value("health_check").get("setAside", [])
    return [n["file"] for n in notes]


def check(c, what, exe, root, acked, known=None):
    locked, missing, told = outcome(exe, root, acked)
    print(f"  {what}: {len(missing)} acknowledged changes not read back, {len(locked)} lock-outs,"
          f" {'told' if told else 'nothing told'}")
    silent = missing if not told else set()
    if known:
        c.known_fault(f"{what}: 0 lock-outs and 0 acknowledged changes lost", not locked and not missing, known)
        return
    c.eq(f"{what}: no lock-out", locked, [])
    c.eq(f"{what}: no acknowledged change lost without a word", silent, set())


NOT_REBUILT = "a collection file that does not open is not rebuilt from a previous generation yet"


def run(c, root, opts):
    exe = opts["--runner"]
    base, acked = prepared(exe)
    other, _ = owner_root(exe, "damage-table-other")
    try:
        killed_after_writes(exe, other)
        foreign = other.data.joinpath(*LOG).read_bytes()
        log = base.data.joinpath(*LOG).read_bytes()
        header, lines = records(log)
        c.true("the log holds the unfolded writes", len(lines) >= 3, f"({len(lines)})")
        good_positions = base.data.joinpath(*POSITIONS).read_bytes()
        cases = [(what, data, False) for what, data in log_cases(header, lines, foreign)]
        cases.append(("another data root's log without the positions", foreign, True))
        for what, data, drop_positions in cases:
            with Copy(base, "damage-table-run") as copy:
                copy.data.joinpath(*LOG).write_bytes(data)
                if drop_positions:
                    copy.data.joinpath(*POSITIONS).unlink()
                check(c, what, exe, copy, acked,
                      "another data root's log with no positions opens under the same key and is taken for this "
                      "root's" if drop_positions else None)
        with Copy(base, "damage-table-run") as copy:
            copy.data.joinpath(*LOG).write_bytes(log[:len(log) - len(lines[-1]) // 2])
            check(c, "a truncated tail", exe, copy, acked,
                  "a last record cut short reads as an append a crash cut short, never acknowledged")
        positions = json.loads(good_positions)
        for what, data in (("positions past the log", json.dumps(dict(positions, held={k: 10 ** 9 for k in
                                                                                          positions["held"]}))),
                           ("positions changed", good_positions.decode().replace(":", ": ", 1)[:-3] + "9}}"),
                           ("positions cut short", good_positions[:len(good_positions) // 2].decode()),
                           ("positions missing", None)):
            with Copy(base, "damage-table-run") as copy:
                target = copy.data.joinpath(*POSITIONS)
                target.unlink() if data is None else target.write_text(data)
                check(c, what, exe, copy, acked)
        for name, file in FILES.items():
            for how in ("a byte flipped in", "a zero-byte", "a missing"):
                with Copy(base, "damage-table-run") as copy:
                    path = copy.db.joinpath(file)
                    if how == "a missing":
                        path.unlink()
                    elif how == "a zero-byte":
                        path.write_bytes(b"")
                    else:
                        path.write_bytes(flipped(path.read_bytes()))
                    check(c, f"{how} {name} file", exe, copy, acked, NOT_REBUILT)
        with Copy(base, "damage-table-run") as copy:
            mid = len(lines) // 2
            copy.data.joinpath(*LOG).write_bytes(header + b"".join(lines[:mid] + [flipped(lines[mid])] + lines[mid + 1:]))
            with Runner(exe, copy) as r:
                r.value("health_check")
                again = writes(r, 3)
            now = copy.data.joinpath(*LOG).read_bytes()
            head, kept = records(now)
            copy.data.joinpath(*LOG).write_bytes(head + b"".join(kept[:-1] + [flipped(kept[-1])]))
            check(c, "a second damage after a first set-aside", exe, copy, acked | again)
            c.eq("both set-asides are told", len(set_aside_told(exe, copy)), 2)
    finally:
        base.__exit__(None, None, None)
        other.__exit__(None, None, None)


if __name__ == "__main__":
    main(run, "damage table", __doc__.split("\n\n")[1])
