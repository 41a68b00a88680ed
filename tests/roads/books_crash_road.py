#!/usr/bin/env python3
"""The books whole across kill -9, through the runner.

Usage: books_crash_road.py --runner PATH/TO/varkona-cmd [--kills N]

A stream of finance records through runners killed with SIGKILL at random
moments, again and again (--kills, 150 by default): invoices issued or
drafted and later issued, payments settling the invoices of the runner
before, expenses recorded and later approved, till sales and refunds, and
payroll records. One clean command then finishes whatever the last kill cut
short. Afterwards every record has exactly one journal entry and one mirror
where its rules give it one, none where they do not, no entry or mirror
names a record that is not stored, every invoice its completed payments
cover is paid, and no temporary file or unfinished write record is left.
"""
import json
import random
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, compact, leftovers, main, runner_env

COLLECTIONS = ("invoices", "payments", "expenses", "cashier_transactions", "payroll_records", "journal_entries")


def data_of(line):
    """The record a reply line carries, or None."""
    reply = json.loads(line)
    if not reply.get("ok") or not isinstance(reply["reply"], dict) or reply["reply"].get("success") is not True:
        return None
    data = reply["reply"].get("data")
    return data if isinstance(data, dict) else None


def requests_for(n, earlier, rng):
    """One runner's requests: new records, and the follow-ups of the records
    the runners before it answered for."""
    out = []
    for invoice in earlier.pop("sent", [])[:2]:
        out.append(("finance_create_payment_cmd",
                    {"data": {"invoiceId": invoice["_id"], "amount": invoice["total"],
                              "method": rng.choice(["cash", "bank_transfer"]), "status": "completed"}}))
    for invoice in earlier.pop("draft", [])[:1]:
        out.append(("finance_update_invoice_cmd", {"invoiceId": invoice["_id"], "data": {"status": "sent"}}))
    for expense in earlier.pop("pending", [])[:1]:
        out.append(("finance_update_expense_cmd", {"expenseId": expense["_id"], "data": {"status": "approved"}}))
    total = 100 + n % 7
    fresh = [
        ("finance_create_invoice_cmd",
         {"data": {"customerName": f"C{n}", "total": total, "status": "draft" if n % 3 == 0 else "sent"}}),
        ("finance_create_expense_cmd", {"data": {"category": "Travel", "amount": 20 + n % 5, "status": "pending"}}),
        ("finance_create_cashier_transaction_cmd",
         {"data": {"type": "refund" if n % 4 == 0 else "sale", "amount": 5 + n % 9}}),
        ("payroll_create_record_cmd",
         {"data": {"employeeName": f"E{n}", "gross": 300 + n % 11, "net": 250, "payPeriod": "2026-01"}}),
    ]
    rng.shuffle(fresh)  # each kind is cut short in its turn
    return out + fresh


def killed_stream(exe, root, kills, rng):
    """Streams the records through runners killed at random moments; the
    number of runners that died by the signal."""
    env = runner_env(root)
    earlier = {}
    landed = 0
    for n in range(kills):
        proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True, env=env)
        requests = requests_for(n, earlier, rng)
        proc.stdin.write("".join(compact({"cmd": c, "args": a}) + "\n" for c, a in requests))
        proc.stdin.flush()
        first = proc.stdout.readline()  # set-up done, the stream under way
        time.sleep(rng.uniform(0, 0.04))
        proc.send_signal(signal.SIGKILL)
        rest = proc.stdout.read()
        proc.wait()
        landed += proc.returncode == -signal.SIGKILL
        for (cmd, _), line in zip(requests, ([first] if first else []) + rest.splitlines()):
            data = data_of(line)
            if data is None:
                continue
            if cmd == "finance_create_invoice_cmd":
                earlier.setdefault("draft" if data.get("status") == "draft" else "sent", []).append(data)
            elif cmd == "finance_create_expense_cmd":
                earlier.setdefault("pending", []).append(data)
    return landed


def counted(docs, key="sourceRef"):
    out = {}
    for d in docs:
        if d.get(key) is not None:
            out[d[key]] = out.get(d[key], 0) + 1
    return out


def expected_entries(docs):
    """The journal references the stored records give, and the records that
    must have none."""
    want, none = set(), set()
    for i in docs["invoices"]:
        (want if i.get("status") in ("sent", "paid") else none).add("invoice:issued:" + i["invoiceId"])
    for p in docs["payments"]:
        if p.get("sourceType") in ("pos", "cashier"):
            none.add("payment:completed:" + p["_id"])
        elif p.get("status") == "completed":
            want.add("payment:completed:" + p["_id"])
    for e in docs["expenses"]:
        ref = "expense:approved:" + e["_id"]
        (want if e.get("status") == "approved" and e.get("sourceType") != "payroll" else none).add(ref)
    for t in docs["cashier_transactions"]:
        want.add(f"cashier:{t['type']}:{t['_id']}")
    for r in docs["payroll_records"]:
        want.add("payroll:accrued:" + r["_id"])
    return want, none


def none_of(c, what, bad):
    """A check that the list is empty: how many there are and a few of them."""
    bad = sorted(bad)
    c.eq(what, (len(bad), bad[:3]), (0, []))


def one_mirror_each(c, record, mirror, mirrors, refs, prefix):
    """Exactly one mirror per record reference, and none of a record not stored."""
    none_of(c, f"every {record} has exactly one {mirror}",
            [f"{r}: {mirrors.get(r, 0)}" for r in refs if mirrors.get(r, 0) != 1])
    none_of(c, f"no {mirror} mirrors a {record} that is not stored",
            [r for r in mirrors if r.startswith(prefix) and r not in refs])


def check_books(c, root, docs):
    entries = counted(docs["journal_entries"])
    want, none = expected_entries(docs)
    c.true("some records of each kind were stored",
           all(len(docs[k]) >= 30 for k in ("invoices", "payments", "expenses", "cashier_transactions",
                                             "payroll_records")),
           str({k: len(v) for k, v in docs.items()}))
    none_of(c, "every record that posts has exactly one journal entry",
            [f"{r}: {entries.get(r, 0)}" for r in want if entries.get(r, 0) != 1])
    none_of(c, "no record that does not post has an entry", [r for r in none if r in entries])
    none_of(c, "no entry names a record that is not stored", [r for r in entries if r not in want])

    tills = {"cashier:" + t["_id"] for t in docs["cashier_transactions"]}
    one_mirror_each(c, "till transaction", "payment", counted(docs["payments"]), tills, "cashier:")
    payroll = {"payroll:" + r["_id"] for r in docs["payroll_records"]}
    one_mirror_each(c, "payroll record", "expense", counted(docs["expenses"]), payroll, "payroll:")

    paid = {}
    for p in docs["payments"]:
        if p.get("status") == "completed" and p.get("invoiceId"):
            paid[p["invoiceId"]] = paid.get(p["invoiceId"], 0) + p["amount"]
    unpaid = [i["_id"] for i in docs["invoices"] if paid.get(i["_id"], 0) >= i["total"] and i.get("status") != "paid"]
    none_of(c, "every invoice its payments cover is paid", unpaid)
    c.true("some invoices were settled", sum(1 for i in docs["invoices"] if i.get("status") == "paid") >= 20)

    left = leftovers(root)
    c.eq("no temporary file or write record left", left, [])


def run(c, root, opts):
    exe = opts["--runner"]
    kills = int(opts.get("--kills", "150"))
    with Runner(exe, root) as r:
        r.value("auth_register_owner", {"email": "owner@books.test", "password": "pw", "companyName": "Books",
                                        "firstName": "Ada"})
    rng = random.Random(3)
    landed = killed_stream(exe, root, kills, rng)
    c.true("runners were killed", landed >= kills * 0.9, f"({landed} of {kills})")
    # The next start finishes whatever the last kill cut short; only raw reads
    # follow, since the lists' catch-up mirrors would hide a missing one.
    with Runner(exe, root) as r:
        r.text("health_check")
        docs = {name: r.value("read_collection", {"collection": name}) for name in COLLECTIONS}
    check_books(c, root, docs)


if __name__ == "__main__":
    main(run, "books_crash", __doc__.split("\n\n")[1])
