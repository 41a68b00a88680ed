#!/usr/bin/env python3
"""The cashier's road through the headless runner, in one process.

Usage: sale_road.py PATH/TO/varkona-run

Signs up an owner, sets up stock and a supplier, completes a two-line sale
once (stock, movements, journal entry, payment), completes it again (nothing
written), refuses a sale naming an unknown item (nothing written), takes a
purchase order through its statuses, converts a currency and saves and reads
the receipt design. Exits 0 when every check holds.
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile

RAW_KEY = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"


class Runner:
    def __init__(self, exe, root):
        env = dict(os.environ, VELK_DATA_DIR=str(root), LOCAL_DB_ENCRYPTION_KEY=RAW_KEY)
        env.pop("PAYNOW_INTEGRATION_ID", None)
        self.proc = subprocess.Popen([exe, "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)

    def call(self, command, args=None):
        self.proc.stdin.write(command + " " + json.dumps({} if args is None else args) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise SystemExit(f"runner ended before answering {command}")
        return line.rstrip("\n")

    def ok(self, command, args=None):
        text = self.call(command, args)
        reply = json.loads(text) if not text.startswith("REJECTED") else None
        if not isinstance(reply, dict) or reply.get("success") is not True:
            raise SystemExit(f"{command} did not succeed: {text}")
        return reply.get("data")

    def close(self):
        self.proc.stdin.close()
        return self.proc.wait()


failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def file_bytes(db):
    return {p.name: p.read_bytes() for p in sorted(db.iterdir())}


def main(exe):
    with tempfile.TemporaryDirectory(prefix="vk-sale-road-") as tmp:
        root = pathlib.Path(tmp)
        db = root / "db" / "varkona"
        r = Runner(exe, root)

        signed = json.loads(r.call("auth_register_owner", {"email": "owner@shop.test", "password": "pw-12345",
                                                           "companyName": "Corner Shop", "firstName": "Ada"}))
        org = signed["sessionUser"]["publicMetadata"]["companyId"]

        tea = r.ok("inventory_create_item_cmd", {"data": {"name": "Tea", "sku": "T-1", "quantity": 20, "price": 2.5}})
        bun = r.ok("inventory_create_item_cmd", {"data": {"name": "Bun", "sku": "B-1", "quantity": 8, "price": 1}})
        supplier = r.ok("inventory_create_supplier_cmd", {"data": {"name": "Acme Foods"}})
        check("supplier status", supplier["status"], "active")

        order = r.ok("pos_create_order_cmd", {"data": {
            "items": [{"itemId": tea["_id"], "sku": "T-1", "name": "Tea", "price": 2.5, "quantity": 4},
                      {"itemId": bun["_id"], "sku": "B-1", "name": "Bun", "price": 1, "quantity": 3}],
            "subtotal": 13, "tax": 0, "total": 13, "paymentMethod": "cash", "createdBy": None}})
        check("new order status", order["status"], "pending")
        complete = {"input": {"orderId": order["_id"], "method": "cash"}}
        first = r.call("pos_complete_order_cmd", complete)
        check("completed status", json.loads(first)["data"]["status"], "completed")

        stock = {i["name"]: i["quantity"] for i in r.ok("inventory_get_all_items_cmd")}
        check("stock after the sale", stock, {"Tea": 16, "Bun": 5})
        outs = r.ok("inventory_get_stock_movements_cmd", {"filters": {"type": "OUT"}})
        check("OUT movements", sorted((m["itemName"], m["quantity"], m["reason"], m["reference"]) for m in outs),
              [("Bun", 3, "POS sale", order["orderId"]), ("Tea", 4, "POS sale", order["orderId"])])
        journal = r.ok("accounting_get_journal_entries_cmd")
        check("journal entries", [e["sourceRef"] for e in journal], ["pos:completed:" + order["_id"]])
        payments = r.ok("finance_get_payments_by_org_cmd")
        check("mirrored payments", [(p["sourceRef"], p["amount"]) for p in payments], [("pos:" + order["_id"], 13.0)])

        before = file_bytes(db)
        check("second completion", r.call("pos_complete_order_cmd", complete), first)
        check("files after the second completion", file_bytes(db) == before, True)

        ghost = r.ok("pos_create_order_cmd", {"data": {"items": [
            {"itemId": tea["_id"], "quantity": 1}, {"itemId": "nope", "name": "Ghost", "quantity": 1}], "total": 3}})
        before = file_bytes(db)
        check("unknown item", r.call("pos_complete_order_cmd", {"input": {"orderId": ghost["_id"], "method": "cash"}}),
              '{"success":false,"error":"Inventory item not found for POS sale: Ghost"}')
        check("files after the refused sale", file_bytes(db) == before, True)

        po = r.ok("purchase_orders_create_cmd", {"data": {"vendor": "Acme Foods", "vendorId": supplier["_id"],
                                                          "status": "draft", "lines": [], "total": 0}})
        check("poNumber", po["poNumber"], po["_id"])
        for step, args in [("purchase_orders_update_cmd", {"data": {"status": "sent"}}),
                           ("purchase_orders_approve_cmd", {"approvedBy": "owner"}),
                           ("purchase_orders_update_cmd", {"data": {"status": "received"}})]:
            po = r.ok(step, dict(args, poNumber=po["_id"]))
        check("purchase order status", po["status"], "received")
        check("approvedBy", po["approvedBy"], "owner")
        check("received list", [p["_id"] for p in r.ok("purchase_orders_get_by_status_cmd",
                                                        {"orgId": org, "status": "received"})], [po["_id"]])

        check("conversion", r.call("currencies_convert_currency_cmd", {"amount": 100, "fromCode": "usd", "toCode": "eur"}),
              '{"success":true,"data":{"amount":92.0,"from":"USD","to":"EUR"}}')

        saved = r.call("receipt_update_design_for_current_org_cmd", {"settings": {"showLogo": False}})
        check("saved design", json.loads(saved)["data"]["settings"]["showLogo"], False)
        check("read design", r.call("receipt_get_design_for_current_org_cmd"), saved)

        check("paynow without configuration",
              r.call("payments_initiate_pos_paynow_payment_cmd", {"input": {"orgId": org, "amount": 13}}),
              '{"success":false,"error":"PayNow is not configured for desktop (optional \u2014 use cash/card)."}')
        r.close()

    for f in failures:
        print("FAIL", f)
    print("sale road:", "ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    sys.exit(main(sys.argv[1]))
