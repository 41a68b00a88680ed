#!/usr/bin/env python3
"""The store under several processes and under kill -9, through the runner.

Usage: store_road.py --runner PATH/TO/varkona-cmd [--kills N]

Several writers: four runners append 100 items each at once, and four more
record stock movements on one item at once; no acknowledged write is lost.

Crashes: a stream of sales (order, completion) through a runner that is
killed with SIGKILL at a random moment, again and again (--kills, 200 by
default, fewer on a machine so loaded that a runner is slow to start: the
count is scaled to that time, so that the road ends well inside its limit). Afterwards every completed order has exactly one set of stock
movements, one journal entry and one payment, no pending order has any, each
item's quantity equals its starting quantity less its movements, and no
temporary file or unfinished write record is left in the data root.
"""
import json
import random
import signal
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, compact, leftovers, main, runner_env

START_QUANTITY = 1_000_000
# The crash stream's share of the road's time limit, in runner starts (a
# killed run costs about two and a half: the start, a sale or two, the
# kill); never fewer kills than LEAST_KILLS.
STREAM_IN_STARTS = 25
LEAST_KILLS = 25


def start_pace(exe, root):
    """Seconds from a runner's start to its first answer on this machine as it
    is loaded now (the slowest of three)."""
    times = []
    for _ in range(3):
        began = time.monotonic()
        with Runner(exe, root) as r:
            r.text("health_check")
        times.append(time.monotonic() - began)
    return max(times)


def run_batch(exe, root, requests):
    """One runner over the request lines; its reply lines."""
    lines = "".join(compact({"cmd": c, "args": a}) + "\n" for c, a in requests)
    done = subprocess.run([exe], input=lines, capture_output=True, text=True, env=runner_env(root), timeout=120)
    return [json.loads(line) for line in done.stdout.splitlines()]


def at_once(exe, root, batches):
    """The batches, each through its own runner, all started together."""
    results = [None] * len(batches)

    def one(i):
        results[i] = run_batch(exe, root, batches[i])

    threads = [threading.Thread(target=one, args=(i,)) for i in range(len(batches))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def acknowledged(replies):
    return sum(1 for r in replies if r.get("ok") and r["reply"].get("success") is True)


def several_writers(c, exe, root, r):
    batches = [[("inventory_create_item_cmd", {"data": {"name": f"W{w}-{i}", "quantity": 1}}) for i in range(100)]
               for w in range(4)]
    results = at_once(exe, root, batches)
    c.eq("every append acknowledged", sum(acknowledged(x) for x in results), 400)
    names = {d["name"] for d in r.ok("inventory_get_all_items_cmd") if d["name"].startswith("W")}
    c.eq("four runners appending 100 items each leave 400", len(names), 400)

    item = r.ok("inventory_create_item_cmd", {"data": {"name": "Shared", "quantity": 0}})
    moves = [[("inventory_create_stock_movement_cmd",
               {"data": {"itemId": item["_id"], "type": "IN", "quantity": 1 + (i + w) % 5}}) for i in range(50)]
             for w in range(4)]
    results = at_once(exe, root, moves)
    c.eq("every movement acknowledged", sum(acknowledged(x) for x in results), 200)
    movements = [m for m in r.value("read_collection", {"collection": "stock_movements"}) if m["itemId"] == item["_id"]]
    total = sum(m["quantity"] for m in movements)
    stored = next(d for d in r.ok("inventory_get_all_items_cmd") if d["_id"] == item["_id"])
    c.eq("movements recorded in parallel", len(movements), 200)
    c.eq("the quantity equals the movements' total", stored["quantity"], total)


def sale_stream(items, count):
    """Requests creating and completing `count` orders of one or two lines."""
    out = []
    for n in range(count):
        lines = [{"itemId": items[(n + k) % len(items)]["_id"], "name": items[(n + k) % len(items)]["name"],
                  "quantity": 1 + (n + k) % 3, "price": 2} for k in range(1 + n % 2)]
        total = sum(l["quantity"] * l["price"] for l in lines)
        out.append(("pos_create_order_cmd", {"data": {"items": lines, "subtotal": total, "tax": 0, "total": total}}))
    return out


def killed_sales(exe, root, items, kills, rng):
    """Streams sales through runners killed at random moments; completions
    name the orders the previous runner created."""
    env = runner_env(root)
    pending = []
    landed = 0
    for _ in range(kills):
        proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True, env=env)
        attempted, pending = pending[:4], pending[4:]
        requests = []
        for n, sale in enumerate(sale_stream(items, 4)):
            if n < len(attempted):
                requests.append(("pos_complete_order_cmd",
                                 {"input": {"orderId": attempted[n], "method": rng.choice(["cash", "card"])}}))
            requests.append(sale)
        proc.stdin.write("".join(compact({"cmd": cmd, "args": a}) + "\n" for cmd, a in requests))
        proc.stdin.flush()
        first = proc.stdout.readline()  # set-up done, the stream under way
        time.sleep(rng.uniform(0, 0.02))
        proc.send_signal(signal.SIGKILL)
        rest = proc.stdout.read()
        proc.wait()
        landed += proc.returncode == -signal.SIGKILL
        for line in ([first] if first else []) + rest.splitlines():
            reply = json.loads(line)
            if reply.get("ok"):
                data = reply["reply"].get("data") if isinstance(reply["reply"], dict) else None
                if isinstance(data, dict) and data.get("status") == "pending":
                    pending.append(data["_id"])
    return landed


def check_after_crashes(c, root, r, items, kills):
    docs = {name: r.value("read_collection", {"collection": name})
            for name in ("pos_orders", "stock_movements", "journal_entries", "payments", "inventory_items")}
    moves_by_ref = {}
    for m in docs["stock_movements"]:
        moves_by_ref.setdefault(m.get("reference"), []).append(m)
    entries = {}
    for e in docs["journal_entries"]:
        entries[e.get("sourceRef")] = entries.get(e.get("sourceRef"), 0) + 1
    payments = {}
    for p in docs["payments"]:
        payments[p.get("sourceRef")] = payments.get(p.get("sourceRef"), 0) + 1
    completed = [o for o in docs["pos_orders"] if o.get("status") == "completed"]
    pending = [o for o in docs["pos_orders"] if o.get("status") == "pending"]
    c.true("some sales completed", len(completed) >= 50 * kills // 200, f"({len(completed)})")
    bad = []
    for o in completed:
        lines = len(o["items"])
        if len(moves_by_ref.get(o["orderId"], [])) != lines:
            bad.append(f"{o['orderId']}: {len(moves_by_ref.get(o['orderId'], []))} movements for {lines} lines")
        if entries.get("pos:completed:" + o["_id"], 0) != 1:
            bad.append(f"{o['orderId']}: {entries.get('pos:completed:' + o['_id'], 0)} journal entries")
        if payments.get("pos:" + o["_id"], 0) != 1:
            bad.append(f"{o['orderId']}: {payments.get('pos:' + o['_id'], 0)} payments")
    c.eq("every completed order has one set of movements, one entry and one payment", bad[:5], [])
    touched = [o["orderId"] for o in pending if moves_by_ref.get(o["orderId"]) or
               entries.get("pos:completed:" + o["_id"]) or payments.get("pos:" + o["_id"])]
    c.eq("no pending order has movements, an entry or a payment", touched[:5], [])
    ids = {i["_id"] for i in items}
    off = []
    for item in docs["inventory_items"]:
        if item["_id"] not in ids:
            continue
        taken = sum(m["quantity"] for m in docs["stock_movements"] if m.get("itemId") == item["_id"])
        if item["quantity"] != START_QUANTITY - taken:
            off.append(f"{item['name']}: {item['quantity']} != {START_QUANTITY} - {taken}")
    c.eq("each item's quantity equals its movements' total", off, [])
    left = leftovers(root)
    c.eq("no temporary file or write record left", left, [])


def run(c, root, opts):
    exe = opts["--runner"]
    kills = int(opts.get("--kills", "200"))
    with Runner(exe, root) as r:
        r.value("auth_register_owner", {"email": "owner@store.test", "password": "pw", "companyName": "Store",
                                        "firstName": "Ada"})
        several_writers(c, exe, root, r)
        items = [r.ok("inventory_create_item_cmd", {"data": {"name": n, "sku": n, "quantity": START_QUANTITY}})
                 for n in ("Tea", "Bun", "Jam")]
    pace = start_pace(exe, root)
    kills = min(kills, max(LEAST_KILLS, int(STREAM_IN_STARTS / max(pace, 0.001))))
    rng = random.Random(11)
    started = time.monotonic()
    landed = killed_sales(exe, root, items, kills, rng)
    print(f"store road: {landed} of {kills} runners killed in {time.monotonic() - started:.1f} s"
          f" (a runner's start took {pace:.2f} s)")
    c.true("runners were killed", landed >= kills * 0.9, f"({landed} of {kills})")
    # The next start finishes whatever the last kill cut short.
    with Runner(exe, root) as r:
        r.text("health_check")
        check_after_crashes(c, root, r, items, kills)


if __name__ == "__main__":
    main(run, "store", __doc__.split("\n\n")[1])
