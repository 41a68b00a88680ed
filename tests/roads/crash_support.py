"""Shared support of the roads that kill, starve or crowd runners on one data
root: a runner that may die under the road's hands (killed by the storage
fault library or by the road), the work those roads stream through it, and
what a fresh runner finds afterwards.

A write is acknowledged once its reply line has been read: whatever kills the
runner after that, every later runner must see it.
"""
import json
import signal
import subprocess
import tempfile
import threading
import time

from runner import Root, Runner, compact, runner_env
from storage_faults_road import owner_root
from store_road import start_pace as pace_over

# What the roads compare between two fresh runners: every collection the
# streamed work writes to.
WATCHED = ("pos_orders", "stock_movements", "journal_entries", "payments", "inventory_items", "invoices",
           "contacts")


class Gone(Exception):
    """The runner died before answering."""


class Mortal(Runner):
    """A runner over a data root that may die at any call: its calls raise Gone
    once it is gone. With a fault library (LD_PRELOAD) its storage calls are
    counted (VARKONA_FAULT_CALLS=1) and traced to a file, so that the road
    knows after each reply how many storage steps the runner has taken."""

    def __init__(self, exe, root, lib=None, kill_after=None, **env):
        self.kill_after = kill_after  # killed as the call after this many replies goes out
        self.timer = None
        # Standard error goes to a file of its own, appended to, read by the road whenever it likes.
        self.err = tempfile.NamedTemporaryFile(mode="a", prefix="vk-runner-err-")
        if lib:
            env = dict(LD_PRELOAD=lib, VARKONA_FAULT_CALLS=1, VARKONA_FAULT_TRACE=1, **env)
        self.proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err,
                                     text=True, env=runner_env(root, **env))
        self.replies = []  # (command, args, ok, reply text) of every answered call
        self.before = self.after = None  # called with (command, args) and with a replies entry

    def call(self, command, args=None):
        args = {} if args is None else args
        if self.before:
            self.before(command, args)
        try:
            self.proc.stdin.write(compact({"cmd": command, "args": args}) + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Gone()
        if self.kill_after == len(self.replies):
            self.kill()
        out = self.proc.stdout.readline()
        if not out.endswith("\n"):  # gone, or cut off in the middle of its answer
            raise Gone()
        reply = json.loads(out)
        answered = (reply.get("ok") is True, compact(reply["reply"]) if reply.get("ok") else reply.get("error"))
        self.replies.append((command, args) + answered)
        if self.after:
            self.after(*self.replies[-1])
        return answered

    def data(self, command, args=None):
        """The data of a reply with success true, or None (refused, or failed)."""
        ok, text = self.call(command, args)
        reply = json.loads(text) if ok else None
        return reply.get("data") if isinstance(reply, dict) and reply.get("success") is True else None

    def steps(self):
        """Storage steps taken so far (the trace's last line)."""
        last = 0
        with open(self.err.name) as err:
            lines = err.read().splitlines()
        for line in lines:
            if line.startswith("storage step"):  # "storage step N: CALL" or, at the end, "storage steps: N"
                head, tail = line.split(":", 1)
                last = int(tail) if head.endswith("steps") else int(head.split()[-1])
        return last

    def arm(self, seconds):
        """Kills the runner that many seconds from now."""
        self.timer = threading.Timer(seconds, self.kill)
        self.timer.start()

    def end(self):
        """Closes its input (an orderly end: the runner finishes its work and
        exits) and waits; whether it was killed."""
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        if self.kill_after == len(self.replies):
            self.kill()
        if self.timer:
            self.timer.join()
        self.proc.wait()
        return self.proc.returncode == -signal.SIGKILL

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)

    def close(self):
        self.end()
        self.err.close()


def prepare(exe, name):
    """A data root with an owner, an item to sell and the ledger seeded,
    and a first sale and invoice so that every collection has its file."""
    base, _ = owner_root(exe, name)
    with Runner(exe, base) as r:
        item = r.ok("inventory_create_item_cmd", {"data": {"name": "Tea", "sku": "TEA", "quantity": 1_000_000}})
        r.ok("accounting_get_chart_of_accounts_cmd")
    with Mortal(exe, base) as m:
        got = {}
        sale_and_invoice(m, item, got)
        if not all(got.values()):
            raise SystemExit(f"set-up failed: {refusals(m.replies)}")
    return base, item


def succeeded(text):
    reply = json.loads(text)
    return isinstance(reply, dict) and reply.get("success") is True


def snapshot(exe, root):
    """Every watched collection's documents as one fresh runner finds them
    (its start finishes or takes back whatever was cut short), by id."""
    with Runner(exe, root) as r:
        r.text("health_check")
        return read_watched(r)


def read_watched(r):
    """The watched collections through a runner (anything that serves read_collection)."""
    r.value("list_db_collections")  # reads the files themselves: answers whatever the store holds in memory
    return {name: {d["_id"]: d for d in r.value("read_collection", {"collection": name})} for name in WATCHED}


def start_pace(exe):
    """Seconds from a runner's start to its first answer on this machine as
    it is loaded now (the slowest of three), on a data root of its own."""
    with Root("pace") as root:
        return pace_over(exe, root)


def scaled(most, least, budget_in_starts, pace):
    """A count of runs for this machine: at most `most`, fewer when runners
    start so slowly that `budget_in_starts` starts would not fit, never fewer
    than `least`."""
    return min(most, max(least, int(budget_in_starts / max(pace, 0.001))))


def stride(runs, starts_each, budget_in_starts, pace):
    """1 when `runs` runs of `starts_each` runner starts fit in the budget
    on this machine, else the step (2, 3, ...) that makes them fit."""
    affordable = max(1, int(budget_in_starts / max(pace, 0.001)))
    return max(1, -(-runs * starts_each // affordable))


def over_prepared_root(opts, usage, name, body):
    """The run of a road over a prepared data root (see prepare) with the
    fault library: body(exe, lib, the root, its item, a runner's start time)."""
    exe, lib = opts["--runner"], opts.get("--fault-lib")
    if not lib:
        raise SystemExit(usage)
    began = time.monotonic()
    pace = start_pace(exe)
    base, item = prepare(exe, name.replace(" ", "-") + "-base")
    try:
        body(exe, lib, base, item, pace)
    finally:
        base.__exit__(None, None, None)
    print(f"{name} road: {time.monotonic() - began:.1f} s (a runner's start took {pace:.2f} s)")


# The streamed work: a sale (its order created, then completed) and an
# invoice with its payment, each step naming what the one before answered.
def sale_and_invoice(r, item, got, n=0, between=None):
    """Runs the four writes in turn through the runner, keeping in `got` what
    each answered (None where refused or failed; no entry where the runner
    died first), and between(r) after the sale. Raises Gone when the runner
    dies."""
    line = {"itemId": item["_id"], "name": item["name"], "quantity": 3, "price": 2}
    got["order"] = r.data("pos_create_order_cmd",
                          {"data": {"items": [line], "subtotal": 6, "tax": 0, "total": 6}})
    if got["order"]:
        got["completed"] = r.data("pos_complete_order_cmd", {"input": {"orderId": got["order"]["_id"],
                                                                       "method": "cash"}})
    if between:
        between(r)
    got["invoice"] = r.data("finance_create_invoice_cmd",
                            {"data": {"customerName": f"Kay {n}", "total": 120, "status": "sent"}})
    if got["invoice"]:
        got["payment"] = r.data("finance_create_payment_cmd",
                                {"data": {"invoiceId": got["invoice"]["_id"], "amount": 120, "method": "cash",
                                          "status": "completed"}})


def sale_effect(docs, order_id, quantity_before):
    """(completed, movements, journal entries, payments, quantity taken) of
    one sale as stored: (True, 1, 1, 1, 3) whole, (False, 0, 0, 0, 0) not at all."""
    order = docs["pos_orders"].get(order_id) or {}
    ref = order.get("orderId")
    moves = [m for m in docs["stock_movements"].values() if ref and m.get("reference") == ref]
    entries = [e for e in docs["journal_entries"].values() if e.get("sourceRef") == "pos:completed:" + order_id]
    payments = [p for p in docs["payments"].values() if p.get("sourceRef") == "pos:" + order_id]
    items = [i for i in docs["inventory_items"].values() if i.get("sku") == "TEA"]
    taken = quantity_before - items[0]["quantity"] if items else None
    return order.get("status") == "completed", len(moves), len(entries), len(payments), taken


SALE_WHOLE, SALE_NONE = (True, 1, 1, 1, 3), (False, 0, 0, 0, 0)


def check_acknowledged(c, what, docs, got, before):
    """The streamed work's acknowledged writes are all there, the cut-short
    one whole or not at all, and nothing else of it: `before` is the snapshot
    the run started from."""
    new = {name: set(docs[name]) - set(before[name]) for name in WATCHED}
    orders, invoices = new["pos_orders"], new["invoices"]
    c.true(f"{what}: at most the one order asked for", len(orders) <= 1, f"({len(orders)})")
    c.true(f"{what}: at most the one invoice asked for", len(invoices) <= 1, f"({len(invoices)})")
    quantity_before = next(i["quantity"] for i in before["inventory_items"].values() if i.get("sku") == "TEA")
    if got.get("order"):
        c.eq(f"{what}: the acknowledged order is there", orders, {got["order"]["_id"]})
    order_id = got["order"]["_id"] if got.get("order") else next(iter(orders), "")
    sale = sale_effect(docs, order_id, quantity_before) if order_id else SALE_NONE
    c.true(f"{what}: the sale is whole or not at all", sale in (SALE_WHOLE, SALE_NONE), f"({sale})")
    if got.get("completed"):
        c.eq(f"{what}: the acknowledged sale is there whole", sale, SALE_WHOLE)
    elif "completed" in got:
        c.eq(f"{what}: the refused completion left nothing", sale, SALE_NONE)
    if got.get("invoice"):
        c.eq(f"{what}: the acknowledged invoice is there", invoices, {got["invoice"]["_id"]})
    invoice_id = got["invoice"]["_id"] if got.get("invoice") else next(iter(invoices), "")
    paid = [p for p in new["payments"] if docs["payments"][p].get("invoiceId") == invoice_id] if invoice_id else []
    c.true(f"{what}: at most one payment of the invoice", len(paid) <= 1, f"({len(paid)})")
    if got.get("payment"):
        c.eq(f"{what}: the acknowledged payment is there", paid, [got["payment"]["_id"]])
        c.eq(f"{what}: the paid invoice says so", docs["invoices"][invoice_id].get("status"), "paid")
    elif "payment" in got:
        c.eq(f"{what}: the refused payment left nothing", paid, [])
        c.true(f"{what}: the invoice of the refused payment is not paid",
               docs["invoices"].get(invoice_id, {}).get("status") != "paid")
    for kind in ("order", "invoice"):
        if kind in got and not got[kind]:
            c.eq(f"{what}: the refused {kind} left nothing", orders if kind == "order" else invoices, set())


def refusals(replies):
    """The answered calls that were rejected or answered with success false, for a message."""
    return [f"{cmd}: {text[:160]}" for cmd, _, ok, text in replies if not ok or failed(text)]


def failed(text):
    reply = json.loads(text)
    return isinstance(reply, dict) and reply.get("success") is False

