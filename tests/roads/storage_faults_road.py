#!/usr/bin/env python3
"""Writes cut short by a full disk or by kill -9 at every storage step, and a
read-only data root, through the runner.

Usage: storage_faults_road.py --runner PATH/TO/varkona-cmd --fault-lib PATH/TO/vk_storage_fault.so

Each command below spans several collections. It runs on a copy of a data
root prepared for it, with the runner's N-th storage step (a file the store
writes through, then renames into place) and every later one failing with
"No space left on device", and again with the runner killed at its N-th
step, for N = 1, 2, ... until the command takes fewer steps. The next
runner's start then finishes or takes back what was cut short, after which:
  - a command that answered with an error has left no trace;
  - a command killed half-way is there whole or not at all: a chart of
    accounts is never seeded in part, a reconciliation's adjustments never
    land without its opening balances;
  - a retry makes the change once.
Then a read-only data root (a read-only bind mount in a namespace of its
own, where the machine allows one): health_check and reads answer, a write
fails with a clear error and changes nothing.
"""
import json
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Root, Runner, compact, main, runner_env

PASSWORD = "pw-faults-1"
MOST_STEPS = 40


class Copy:
    """A data root copied from a prepared one, for one faulted run."""

    def __init__(self, base, name):
        self.root = Root(name)
        shutil.rmtree(self.root.data)
        shutil.copytree(base.data, self.root.data, symlinks=True)
        self.data, self.config, self.secrets, self.db = self.root.data, self.root.config, self.root.secrets, self.root.db

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.root.__exit__(*exc)


# The kill at a step as a power cut (see the fault library): what was not
# flushed is lost as well.
POWER_CUT = "VARKONA_FAULT_POWER"


def faulted(exe, root, lib, command, args, mode, n):
    """Runs the command once with the fault; (the reply line or None when
    killed, the number of storage steps taken)."""
    fault = {"VARKONA_FAULT_KILL_AT": n, POWER_CUT: 1} if mode == POWER_CUT else {mode: n}
    env = runner_env(root, LD_PRELOAD=lib, **fault)
    # The store inspection after it folds the log into the files, so that
    # the fold's steps are cut too (a runner folds at exit only a long log).
    lines = compact({"cmd": command, "args": args}) + "\n" + compact({"cmd": "list_db_collections"}) + "\n"
    done = subprocess.run([exe], input=lines, capture_output=True, text=True, env=env, timeout=120)
    steps = [int(line.split(":")[1]) for line in done.stderr.splitlines() if line.startswith("storage steps:")]
    reply = json.loads(done.stdout.splitlines()[0]) if done.returncode == 0 and done.stdout.strip() else None
    return reply, (steps[-1] if steps else 0)


def succeeded(reply):
    return bool(reply and reply.get("ok") and isinstance(reply["reply"], dict) and reply["reply"].get("success"))


def read_all(r, root):
    """Every collection's documents (a collection without documents, whether
    or not it has a file, is left out) and every secrets file."""
    names = [c["collection"] for c in r.value("list_db_collections") if c["exists"]]
    out = {name: r.value("read_collection", {"collection": name}) for name in names}
    out = {name: docs for name, docs in out.items() if docs}
    for path in sorted(root.secrets.glob("*")) if root.secrets.exists() else []:
        out["secrets/" + path.name] = path.read_text()
    return out


def stored(exe, root, retry=None):
    """What the next runner's start leaves; with a retry (command, args),
    also what there is after it, from the same runner."""
    with Runner(exe, root) as r:
        r.text("health_check")
        after = read_all(r, root)
        if retry is None:
            return after
        r.ok(*retry)
        return after, read_all(r, root)


def owner_root(exe, name):
    """A data root with one owner signed in; it and the organisation's id."""
    root = Root(name)
    with Runner(exe, root) as r:
        reg = r.value("auth_register_owner", {"email": "owner@faults.test", "password": PASSWORD,
                                              "companyName": "Faults", "firstName": "Fay"})
    return root, reg["user"]["companyId"]


# Each case: (name, prepare(runner, org) -> args, command, effect(docs, args) -> a tuple, the effect whole, no
# effect, whether a retry after a kill makes the change once: the command is one to repeat safely). The ledger's
# seeding never fails the read that makes it: answered with success, it may not have been written.
def prepare_payroll(r, org):
    r.ok("accounting_get_chart_of_accounts_cmd")
    return {"data": {"employeeName": "Faulted", "gross": 900, "net": 800, "payPeriod": "2026-03"}}


def payroll_effect(docs, args):
    records = [p for p in docs.get("payroll_records", []) if p.get("employeeName") == "Faulted"]
    ids = {p["_id"] for p in records}
    mirrors = [e for e in docs.get("expenses", []) if e.get("sourceRef") in {"payroll:" + i for i in ids}]
    entries = [e for e in docs.get("journal_entries", []) if e.get("sourceRef") in {"payroll:accrued:" + i for i in ids}]
    return len(records), len(mirrors), len(entries)


def prepare_sale(r, org):
    item = r.ok("inventory_create_item_cmd", {"data": {"name": "Tea", "sku": "TEA", "quantity": 50}})
    r.ok("accounting_get_chart_of_accounts_cmd")
    order = r.ok("pos_create_order_cmd", {"data": {"items": [{"itemId": item["_id"], "name": "Tea", "quantity": 3,
                                                              "price": 2}], "subtotal": 6, "tax": 0, "total": 6}})
    return {"input": {"orderId": order["_id"], "method": "cash"}}


def sale_effect(docs, args):
    order_id = args["input"]["orderId"]
    order = next(o for o in docs["pos_orders"] if o["_id"] == order_id)
    moves = [m for m in docs.get("stock_movements", []) if m.get("reference") == order.get("orderId")]
    entries = [e for e in docs.get("journal_entries", []) if e.get("sourceRef") == "pos:completed:" + order_id]
    payments = [p for p in docs.get("payments", []) if p.get("sourceRef") == "pos:" + order_id]
    tea = next(i for i in docs["inventory_items"] if i.get("sku") == "TEA")
    return order.get("status") == "completed", len(moves), len(entries), len(payments), tea["quantity"]


def prepare_reconcile(r, org):
    r.ok("accounting_get_chart_of_accounts_cmd")
    return {"orgId": org, "countedCash": 150, "countedBank": 70, "notes": "Counted"}


def reconcile_effect(docs, args):
    entries = [e for e in docs.get("journal_entries", []) if e.get("sourceType") == "reconciliation"]
    settings = [s for s in docs.get("accounting_settings", []) if s.get("orgId") == args["orgId"]]
    counted = bool(settings) and settings[0].get("cashOpeningBalance") == 150
    return len(entries), counted


def prepare_seeding(r, org):
    return {}


def seeding_effect(docs, args):
    return len(docs.get("chart_of_accounts", [])), len(docs.get("accounting_settings", []))


CASES = [
    ("payroll record", prepare_payroll, "payroll_create_record_cmd", payroll_effect, (1, 1, 1), (0, 0, 0), False),
    ("sale", prepare_sale, "pos_complete_order_cmd", sale_effect, (True, 1, 1, 1, 47), (False, 0, 0, 0, 50), True),
    ("reconciliation", prepare_reconcile, "accounting_reconcile_cmd", reconcile_effect, (2, True), (0, False), True),
    ("ledger seeding", prepare_seeding, "accounting_get_chart_of_accounts_cmd", seeding_effect, (10, 1), (0, 0), True),
]

MODES = (("VARKONA_FAULT_FULL_FROM", "disk full from step"), ("VARKONA_FAULT_KILL_AT", "killed at step"))


def one_case(c, exe, lib, case, modes=MODES):
    name, prepare, command, effect, whole, none, retry_after_kill = case
    base, org = owner_root(exe, "faults-base")
    try:
        with Runner(exe, base) as r:
            args = prepare(r, org)
        before = stored(exe, base)
        c.eq(f"{name}: nothing of it before", effect(before, args), none)
        for mode, label in modes:
            n = 0
            while n < MOST_STEPS:
                n += 1
                with Copy(base, "faults-run") as root:
                    reply, steps = faulted(exe, root, lib, command, args, mode, n)
                    after, retried = stored(exe, root, (command, args))
                    got = effect(after, args)
                    what = f"{name}, {label} {n}"
                    c.true(f"{what}: whole or not at all", got in (whole, none), f"({got})")
                    seeding = command == "accounting_get_chart_of_accounts_cmd"
                    if succeeded(reply) and not seeding:
                        c.eq(f"{what}: answered success, so it is there", got, whole)
                    elif reply is not None and not seeding:
                        c.true(f"{what}: answered with an error, so nothing changed", after == before,
                               f"({compact(reply)[:160]})")
                    if (not succeeded(reply) or got != whole) and (reply is not None or retry_after_kill):
                        c.eq(f"{what}: a retry makes it once", effect(retried, args), whole)
                if steps < n:
                    break  # the command took fewer steps: every one of them has been cut
            c.true(f"{name}: {label} reached every step", 1 < n < MOST_STEPS, f"({n})")
    finally:
        base.__exit__(None, None, None)


def read_only_root(c, exe):
    """Reads and writes on a data root mounted read-only, with and without a lock file in it."""
    for lock_file in (True, False):
        what = "read-only data root" + ("" if lock_file else " without a lock file")
        root, _ = owner_root(exe, "faults-ro")
        try:
            with Runner(exe, root) as r:
                r.ok("inventory_create_item_cmd", {"data": {"name": "Kept", "quantity": 4}})
                r.ok("accounting_get_settings_cmd")
            if not lock_file:
                (root.data / "varkona.lock").unlink()
            before = stored(exe, root)
            script = 'mount --bind -o ro "$0" "$0" && exec "$@"'
            probe = subprocess.run(["unshare", "-Urm", "sh", "-c", script, str(root.data), "true"],
                                   capture_output=True, text=True)
            if probe.returncode != 0:
                c.skipped.append(f"{what}: no read-only mount here ({probe.stderr.strip()[:80]})")
                continue
            lines = [("health_check", {}), ("inventory_get_all_items_cmd", {}), ("accounting_get_settings_cmd", {}),
                     ("inventory_create_item_cmd", {"data": {"name": "Refused", "quantity": 1}})]
            done = subprocess.run(["unshare", "-Urm", "sh", "-c", script, str(root.data), exe],
                                  input="".join(compact({"cmd": k, "args": a}) + "\n" for k, a in lines),
                                  capture_output=True, text=True, env=runner_env(root), timeout=120)
            replies = [json.loads(line) for line in done.stdout.splitlines()]
            c.eq(f"{what}: every request answered", len(replies), len(lines))
            if len(replies) != len(lines):
                continue
            c.true(f"{what}: health_check answers", replies[0].get("ok") is True, compact(replies[0])[:200])
            items = replies[1].get("reply", {}).get("data") if replies[1].get("ok") else None
            c.eq(f"{what}: the items are read", [i["name"] for i in items or []], ["Kept"])
            c.true(f"{what}: the settings are read", succeeded(replies[2]), compact(replies[2])[:200])
            refused = replies[3].get("reply", {}) if replies[3].get("ok") else {}
            c.true(f"{what}: a write fails with a clear error",
                   refused.get("success") is False and
                   str(refused.get("error", "")).startswith("The data folder is read-only"), compact(replies[3])[:200])
            c.true(f"{what}: nothing changed", stored(exe, root) == before)
        finally:
            root.__exit__(None, None, None)


def run(c, root, opts):
    exe, lib = opts["--runner"], opts.get("--fault-lib")
    if not lib:
        raise SystemExit(__doc__.split("\n\n")[1])
    for case in CASES:
        one_case(c, exe, lib, case)
    read_only_root(c, exe)


if __name__ == "__main__":
    main(run, "storage_faults", __doc__.split("\n\n")[1])
