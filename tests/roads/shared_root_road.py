#!/usr/bin/env python3
"""Runners side by side on one data root, each long-lived, through the runner.

Usage: shared_root_road.py --runner PATH/TO/varkona-cmd

Two runners take turns: one adds a contact, a stock movement and an invoice,
the other's very next command pays that invoice (it must find it), and its
next reads list the contact and the item's quantity the first one left; then
the other way round. Each line is sent once the one before has answered.

Eight runners at once, each a stream of mixed writes (a sale created and
completed, an invoice and its payment, a stock movement, a contact) and
reads of what it wrote. Afterwards every acknowledged write is there exactly
once and nothing else is: every sale with one set of movements, one journal
entry and one payment, every invoice paid once, and the items' quantities and
the payments' total what the acknowledged writes make them. A backup exported
then and merged into an empty data root brings every one of them along.
"""
import sys
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Root, Runner, compact, leftovers, main
from crash_support import Mortal, owner_root, refusals, sale_and_invoice, scaled, start_pace
from records_crash_road import api
from storage_faults_road import PASSWORD

TURNS = 60
LEAST_TURNS = 8
WRITERS = 8
ROUNDS = 12
LEAST_ROUNDS = 3
START_QUANTITY = 1_000_000


def items(r):
    return {i["name"]: i for i in r.ok("inventory_get_all_items_cmd")}


def contact_names(r):
    return [x["name"] for x in r.ok("crm_get_contacts_for_current_org_cmd", {"limit": 100000})]


def take_turns(c, exe, root, turns):
    """Two runners alternating writes; each finds the other's at its next command."""
    with Runner(exe, root) as setup:
        pool = setup.ok("inventory_create_item_cmd", {"data": {"name": "Pool", "sku": "POOL", "quantity": 0}})
    runners = [Mortal(exe, root), Mortal(exe, root)]
    added, moved, missed = [], 0, []
    try:
        for k in range(turns):
            writer, other = runners[k % 2], runners[1 - k % 2]
            name = f"Turn {k}"
            writer.data("crm_create_contact_cmd", {"data": {"name": name}})
            writer.data("inventory_create_stock_movement_cmd",
                        {"data": {"itemId": pool["_id"], "type": "IN", "quantity": 2}})
            invoice = writer.data("finance_create_invoice_cmd",
                                  {"data": {"customerName": name, "total": 10, "status": "sent"}})
            added.append(name)
            moved += 2
            paid = other.data("finance_create_payment_cmd",
                              {"data": {"invoiceId": invoice["_id"], "amount": 10, "method": "cash",
                                        "status": "completed"}}) if invoice else None
            if not paid:
                missed.append(f"turn {k}: the other runner could not pay the invoice")
            seen = other.data("finance_get_invoice_cmd", {"invoiceId": invoice["_id"]}) if invoice else None
            if (seen or {}).get("status") != "paid":
                missed.append(f"turn {k}: the invoice is {(seen or {}).get('status')} for the payer")
            if set(added) - set(contact_names(other)):
                missed.append(f"turn {k}: the other runner misses {sorted(set(added) - set(contact_names(other)))}")
            quantity = items(other)["Pool"]["quantity"]
            if quantity != moved:
                missed.append(f"turn {k}: the other runner finds {quantity} in the pool, not {moved}")
            for r in (writer, other):
                quantity = items(r)["Pool"]["quantity"]
                if quantity != moved:
                    missed.append(f"turn {k}: a runner finds {quantity} in the pool after the payment, not {moved}")
        c.eq("two runners taking turns: every write acknowledged", refusals(runners[0].replies + runners[1].replies),
             [])
        c.eq("two runners taking turns: each finds the other's writes at its next command", missed[:5], [])
    finally:
        for r in runners:
            r.close()


def writer_stream(exe, root, p, rounds, tea, pool, out):
    """One of the eight: its rounds of mixed writes and reads; what was acknowledged."""
    acked = {"orders": [], "sales": [], "invoices": [], "payments": [], "moves": [], "contacts": [], "lost": [], "refused": []}
    with Mortal(exe, root) as m:
        for i in range(rounds):
            got = {}
            sale_and_invoice(m, tea, got, f"{p}-{i}")
            if got.get("order"):
                acked["orders"].append(got["order"]["_id"])
            if got.get("completed"):
                acked["sales"].append(got["order"]["_id"])
            if got.get("invoice"):
                acked["invoices"].append(got["invoice"]["_id"])
            if got.get("payment"):
                acked["payments"].append(got["payment"]["_id"])
            move = m.data("inventory_create_stock_movement_cmd",
                          {"data": {"itemId": pool["_id"], "type": "IN", "quantity": 1 + (p + i) % 4}})
            if move:
                acked["moves"].append(move["_id"])
            name = f"Writer {p} contact {i}"
            if m.data("crm_create_contact_cmd", {"data": {"name": name}}):
                acked["contacts"].append(name)
            mine = set(contact_names(m))
            acked["lost"] += [n for n in acked["contacts"] if n not in mine]
            invoice = m.data("finance_get_invoice_cmd", {"invoiceId": got["invoice"]["_id"]}) if got.get("invoice") \
                else None
            if got.get("payment") and (invoice or {}).get("status") != "paid":
                acked["lost"].append(f"invoice {got['invoice']['_id']} not paid for its payer")
        acked["refused"] = refusals(m.replies)
    out[p] = acked


def count_by(docs, key):
    counts = {}
    for d in docs:
        counts[d.get(key)] = counts.get(d.get(key), 0) + 1
    return counts


def check_mixed(c, r, acked, tea, pool, where="eight runners"):
    docs = {name: r.value("read_collection", {"collection": name})
            for name in ("pos_orders", "stock_movements", "journal_entries", "payments", "invoices", "contacts")}
    every = {kind: [x for a in acked for x in a[kind]]
             for kind in ("orders", "sales", "invoices", "payments", "moves", "contacts")}
    c.eq(f"{where}: every write acknowledged", [x for a in acked for x in a["refused"]][:5], [])
    c.eq(f"{where}: each reads its own writes", [x for a in acked for x in a["lost"]][:5], [])
    for name, ds in docs.items():
        c.eq(f"{where}: no document twice in {name}", len({d["_id"] for d in ds}), len(ds))
    orders = {o["_id"]: o for o in docs["pos_orders"]}
    refs = count_by(docs["stock_movements"], "reference")
    entries = count_by(docs["journal_entries"], "sourceRef")
    payment_refs = count_by(docs["payments"], "sourceRef")
    bad = [s for s in every["sales"] if orders.get(s, {}).get("status") != "completed"
           or refs.get(orders[s].get("orderId")) != 1 or entries.get("pos:completed:" + s) != 1
           or payment_refs.get("pos:" + s) != 1]
    c.eq(f"{where}: every acknowledged sale completed once, with one movement, entry and payment", bad[:5], [])
    c.eq(f"{where}: the orders are the acknowledged ones", sorted(orders), sorted(every["orders"]))
    invoices = {i["_id"]: i for i in docs["invoices"] if i.get("customerName", "").startswith("Kay ")}
    c.eq(f"{where}: the invoices are the acknowledged ones", sorted(invoices), sorted(every["invoices"]))
    by_invoice = count_by([p for p in docs["payments"] if p.get("invoiceId")], "invoiceId")
    c.eq(f"{where}: every invoice paid once and marked so",
         [i for i in every["invoices"] if by_invoice.get(i) != 1 or invoices[i].get("status") != "paid"][:5], [])
    paid = {p["_id"] for p in docs["payments"] if p.get("invoiceId") in invoices}
    c.eq(f"{where}: the invoices' payments are the acknowledged ones", sorted(paid), sorted(every["payments"]))
    c.eq(f"{where}: the payments' total", sum(p["amount"] for p in docs["payments"] if p["_id"] in paid),
         120 * len(every["payments"]))
    moves = {m["_id"]: m for m in docs["stock_movements"] if m.get("itemId") == pool["_id"]}
    c.eq(f"{where}: the pool's movements are the acknowledged ones", sorted(moves), sorted(every["moves"]))
    quantities = items(r)
    c.eq(f"{where}: the pool holds what its movements brought", quantities["Pool"]["quantity"],
         sum(m["quantity"] for m in moves.values()))
    c.eq(f"{where}: the tea is down by what the sales took", quantities["Tea"]["quantity"],
         START_QUANTITY - 3 * len(every["sales"]))
    names = count_by(docs["contacts"], "name")
    c.eq(f"{where}: every acknowledged contact there once",
         [n for n in every["contacts"] if names.get(n) != 1][:5], [])
    c.eq(f"{where}: no contact but the acknowledged ones",
         sorted(n for n in names if n.startswith("Writer ") and n not in set(every["contacts"])), [])


def mixed_stream(c, exe, root, rounds):
    with Runner(exe, root) as r:
        tea = r.ok("inventory_create_item_cmd", {"data": {"name": "Tea", "sku": "TEA", "quantity": START_QUANTITY}})
        pool = r.ok("inventory_create_item_cmd", {"data": {"name": "Pool", "sku": "POOL", "quantity": 0}})
        r.ok("accounting_get_chart_of_accounts_cmd")
    out = [None] * WRITERS
    threads = [threading.Thread(target=writer_stream, args=(exe, root, p, rounds, tea, pool, out))
               for p in range(WRITERS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    c.eq("eight runners: every stream ran to its end", [p for p in range(WRITERS) if out[p] is None], [])
    acked = [a for a in out if a]
    with Runner(exe, root) as r:
        r.text("health_check")
        check_mixed(c, r, acked, tea, pool)
        exported = api(r, "GET /api/velk-backup")
    c.eq("eight runners: no temporary file or write record left", leftovers(root), [])
    c.eq("eight runners: the backup is exported", exported.get("status"), 200)
    with Root("shared-restored") as restored:
        with Runner(exe, restored) as r:
            merged = api(r, "POST /api/velk-backup", compact(exported.get("reply")))
            c.eq("eight runners: the backup merges into an empty data root", merged.get("status"), 200)
        with Runner(exe, restored) as r:
            r.value("auth_login", {"identifier": "owner@faults.test", "password": PASSWORD})
            check_mixed(c, r, acked, tea, pool, "the merged backup")


def run(c, root, opts):
    exe = opts["--runner"]
    began = time.monotonic()
    pace = start_pace(exe)
    turns = scaled(TURNS, LEAST_TURNS, 30, pace)
    rounds = scaled(ROUNDS, LEAST_ROUNDS, 10, pace)
    turns_root, _ = owner_root(exe, "shared-turns")
    try:
        take_turns(c, exe, turns_root, turns)
    finally:
        turns_root.__exit__(None, None, None)
    turned = time.monotonic()
    mixed_root, _ = owner_root(exe, "shared-mixed")
    try:
        mixed_stream(c, exe, mixed_root, rounds)
    finally:
        mixed_root.__exit__(None, None, None)
    print(f"shared root road: {turns} turns in {turned - began:.1f} s, {WRITERS} runners of {rounds} rounds in"
          f" {time.monotonic() - turned:.1f} s (a runner's start took {pace:.2f} s)")


if __name__ == "__main__":
    main(run, "shared_root", __doc__.split("\n\n")[1])
