#!/usr/bin/env python3
"""A fiscal day against the fake fiscal service, through the headless runner.

Usage: fiscal_road.py --runner PATH/TO/varkona-cmd --fake-fdms PATH/TO/fake_fdms.py

Starts the fake service (loopback HTTPS under its own throw-away authority),
signs up an owner, rings up two sales at the till, then: registration (a
certificate comes back, never shown), configuration, day open, two fiscalised
sales (counters, chained hashes, QR address and verification code), the same
sale again (nothing submitted), a credit note, the day's close with its
signature. The fake checks every signature and the chain; its log is read
back. Then the service is down (closed port), slow (past the time-out) and
refusing (4xx): the sale completes unfiscalised with the warning, or fails
with the service's words, and no counter moves twice.
"""
import base64
import hashlib
import importlib.util
import json
import os
import pathlib
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, compact, main

DEVICE = 901
OFFLINE_SALE = ('{"success":true,"skipped":true,"warning":"ZIMRA fiscalisation requires an internet connection to '
                'FDMS. This sale was completed without a fiscal receipt. Use “Fiscalise now” in History when you are '
                'back online."}')
OFFLINE_CREDIT = ('{"success":true,"skipped":true,"warning":"ZIMRA credit note requires an internet connection to '
                  'FDMS. The refund was recorded locally without a fiscal credit note. Use “Fiscalise now” in History '
                  'when you are back online."}')
TEA_AND_WATER = [{"name": "Tea", "price": 10, "quantity": 2},
                 {"name": "Water", "price": 5, "quantity": 1, "taxPercent": 0}]


class FakeFdms:
    """The fake service in its own folder; ends with this script at the latest."""

    def __init__(self, script, folder):
        self.dir = pathlib.Path(folder)
        self.dir.mkdir()
        self.out = open(self.dir / "output.txt", "w")
        self.proc = subprocess.Popen([sys.executable, script, "--dir", str(self.dir)], stdout=self.out,
                                     stderr=subprocess.STDOUT)
        ready = self.dir / "ready.json"
        for _ in range(600):
            if ready.exists() or self.proc.poll() is not None:
                break
            time.sleep(0.05)
        if not ready.exists():
            self.stop()
            raise SystemExit("the fake fiscal service did not start: " + (self.dir / "output.txt").read_text())
        info = json.loads(ready.read_text())
        self.url = f"https://127.0.0.1:{info['port']}"
        self.ca = info["ca"]
        self.faults = 0
        spec = importlib.util.spec_from_file_location("fake_fdms", script)
        self.rules = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(self.rules)  # its own text rules, written apart from the client

    def fault(self, answer):
        self.faults += 1
        path = self.dir / "faults" / f"{self.faults:06d}.json"
        path.with_suffix(".tmp").write_text(json.dumps(answer))
        os.replace(path.with_suffix(".tmp"), path)

    def log(self, endpoint=None):
        lines = (self.dir / "log.jsonl").read_text().splitlines() if (self.dir / "log.jsonl").exists() else []
        entries = [json.loads(line) for line in lines]
        return [e for e in entries if endpoint is None or e.get("path", "").endswith("/" + endpoint)]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        self.out.close()


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def b64_sha256(text):
    return base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


def qr_data(signature_b64):
    return hashlib.md5(base64.b64decode(signature_b64)).hexdigest()[:16].upper()


def verification_code(qr):
    return "-".join(qr[i:i + 4] for i in range(0, 16, 4))


def run(c, root, opts):
    fake = FakeFdms(opts["--fake-fdms"], root.base / "fake")
    try:
        drive(c, root, opts["--runner"], fake)
    finally:
        fake.stop()


def drive(c, root, exe, fake):
    online = dict(VARKONA_FDMS_TEST_URL=fake.url, VARKONA_FDMS_CA_FILE=fake.ca, VARKONA_FDMS_TIMEOUT_MS=5000,
                  VARKONA_FDMS_PRODUCTION_URL=f"https://127.0.0.1:{closed_port()}")
    with Runner(exe, root, **online) as r:
        org = r.value("auth_register_owner", {"email": "till@shop.test", "password": "pw",
                                              "companyName": "Corner Shop"})["user"]["companyId"]
        orders = ring_up(r)

        # ---- registration: a certificate comes back and stays out of every reply
        c.eq("registration", r.text("fiscal_register_device_cmd", {
            "environment": "test", "deviceId": DEVICE, "deviceSerialNo": "SN-1", "activationKey": "ACT-0001"}),
             compact({"success": True, "data": {"hasCertificate": True, "operationID": f"OP-REG-{DEVICE}",
                                                "orgId": org}}))
        reg = fake.log("RegisterDevice")[-1]
        c.eq("registration request", (reg["status"], reg["clientCert"], reg.get("csr")),
             (200, False, {"crlf": True, "longestLine": 64, "subject": f"subject=CN=ZIMRA-SN-1-{DEVICE:010d}"}))
        secrets = ("PRIVATE KEY", "CERTIFICATE", "ACT-0001")
        shown = r.text("fiscal_get_settings_cmd")
        c.true("the settings keep the secrets", all(s not in shown for s in secrets), shown)
        raw = r.text("read_collection", {"collection": "zimra_fiscal_settings"})
        c.true("the raw read keeps the secrets", all(s not in raw for s in secrets), raw)
        c.eq("switch on", r.text("fiscal_update_settings_cmd", {"patch": {"enabled": True}}),
             '{"success":true,"data":null}')
        c.eq("configuration", r.ok("fiscal_sync_config_cmd")["taxPayerName"], "Fake Traders")
        c.eq("ping", compact(r.ok("fiscal_ping_device_cmd")), '{"operationID":"OP-PING","reportingFrequency":5}')

        # ---- the day opens
        opened = r.ok("fiscal_open_day_cmd")
        c.eq("day open", opened["result"], {"fiscalDayNo": 1, "operationID": "OP-OPEN"})
        c.eq("opening time sent", opened["state"]["fiscalDayOpenedAt"],
             fake.log("OpenDay")[-1]["body"]["fiscalDayOpened"])

        # ---- two sales: counters, chained hashes, QR address and verification code
        first = r.text("fiscal_fiscalise_sale_cmd", sale(orders[0]["_id"], "INV-1", TEA_AND_WATER, "cash", 25))
        r1 = fake.log("SubmitReceipt")[-1]["body"]["Receipt"]
        sig1 = r1["receiptDeviceSignature"]
        c.eq("first hash", sig1["hash"], b64_sha256(fake.rules.receipt_text(DEVICE, r1, None)))
        qr = qr_data(sig1["signature"])
        date = r1["receiptDate"]
        c.eq("first sale", first, compact({"success": True, "data": {
            "fiscalDayNo": 1, "invoiceNo": "INV-1",
            "qrCodeUrl": f"https://receipts.fake/verify/{DEVICE:010d}{date[8:10]}{date[5:7]}{date[:4]}0000000001{qr}",
            "receiptCounter": 1, "receiptGlobalNo": 1, "receiptHash": sig1["hash"], "receiptId": 7001,
            "receiptType": "FISCALINVOICE", "serverDate": "2025-03-14T10:22:06",
            "verificationCode": verification_code(qr)}}))
        c.eq("first receipt's taxes", compact(r1["receiptTaxes"]),
             '[{"salesAmountWithTax":20.0,"taxAmount":2.68,"taxID":515,"taxPercent":15.5},'
             '{"salesAmountWithTax":5.0,"taxAmount":0.0,"taxID":2}]')
        c.eq("day counters after the first sale", compact(fiscal_state(r)["fiscalDayCounters"]),
             '[{"fiscalCounterCurrency":"USD","fiscalCounterTaxID":515,"fiscalCounterTaxPercent":15.5,'
             '"fiscalCounterType":"SaleByTax","fiscalCounterValue":20.0},'
             '{"fiscalCounterCurrency":"USD","fiscalCounterTaxID":515,"fiscalCounterTaxPercent":15.5,'
             '"fiscalCounterType":"SaleTaxByTax","fiscalCounterValue":2.68},'
             '{"fiscalCounterCurrency":"USD","fiscalCounterTaxID":2,"fiscalCounterType":"SaleByTax",'
             '"fiscalCounterValue":5.0},'
             '{"fiscalCounterCurrency":"USD","fiscalCounterTaxID":2,"fiscalCounterType":"SaleTaxByTax",'
             '"fiscalCounterValue":0.0},'
             '{"fiscalCounterCurrency":"USD","fiscalCounterMoneyType":0,"fiscalCounterType":"BalanceByMoneyType",'
             '"fiscalCounterValue":25.0}]')
        c.eq("hash kept for the chain", fiscal_state(r).get("previousReceiptHash"), sig1["hash"])
        c.eq("order annotated", compact(order(r, orders[0]["_id"]).get("fiscal")), first[len('{"success":true,"data":'):-1])

        second = json.loads(r.text("fiscal_fiscalise_sale_cmd", dict(
            sale(orders[1]["_id"], "INV-2", [{"name": "Bread", "price": 3, "quantity": 1, "taxPercent": 15.5}],
                 "card", 3), taxEnabled=False)))["data"]
        r2 = fake.log("SubmitReceipt")[-1]["body"]["Receipt"]
        sig2 = r2["receiptDeviceSignature"]
        c.eq("second sale's numbers", (second["receiptCounter"], second["receiptGlobalNo"]), (2, 2))
        c.eq("second hash chains on the first", sig2["hash"],
             b64_sha256(fake.rules.receipt_text(DEVICE, r2, sig1["hash"])))
        c.eq("second sale without tax", compact(r2["receiptTaxes"]),
             '[{"salesAmountWithTax":3.0,"taxAmount":0.0,"taxID":2}]')
        qr2 = qr_data(sig2["signature"])
        c.eq("second QR and code", (second["qrCodeUrl"][-26:], second["verificationCode"]),
             ("0000000002" + qr2, verification_code(qr2)))

        submitted = len(fake.log("SubmitReceipt"))
        c.eq("the first sale again", r.text("fiscal_fiscalise_sale_cmd",
                                           sale(orders[0]["_id"], "INV-1", TEA_AND_WATER, "cash", 25)), first)
        c.eq("nothing submitted again", len(fake.log("SubmitReceipt")), submitted)

        # ---- a credit note of the first sale, at the rates it was sold at
        credit = json.loads(r.text("fiscal_fiscalise_credit_note_cmd", {"orderId": orders[0]["_id"]}))["data"]
        note = fake.log("SubmitReceipt")[-1]["body"]["Receipt"]
        c.eq("credit note", (credit["receiptType"], credit["receiptCounter"], credit["receiptGlobalNo"]),
             ("CREDITNOTE", 3, 3))
        c.eq("credit note hash chains on", note["receiptDeviceSignature"]["hash"],
             b64_sha256(fake.rules.receipt_text(DEVICE, note, sig2["hash"])))
        c.eq("credited receipt", note["creditDebitNote"],
             {"deviceID": DEVICE, "fiscalDayNo": 1, "receiptGlobalNo": 1, "receiptID": 7001})
        c.eq("credit note text", note["receiptNotes"], "Credit note for " + orders[0]["orderId"])
        c.eq("credit note taxes", compact(note["receiptTaxes"]),
             '[{"salesAmountWithTax":-20.0,"taxAmount":-2.68,"taxID":515,"taxPercent":15.5},'
             '{"salesAmountWithTax":-5.0,"taxAmount":-0.0,"taxID":2}]')
        refunded = order(r, orders[0]["_id"])
        c.eq("sale refunded", (refunded.get("status"), refunded.get("creditNoteFiscal")), ("refunded", credit))
        c.eq("a second credit note", r.text("fiscal_fiscalise_credit_note_cmd", {"orderId": orders[0]["_id"]}),
             '{"success":false,"error":"Order already refunded"}')

        # ---- the close, signed over the day's counters
        closed = r.ok("fiscal_close_day_cmd")
        c.eq("day close", closed["result"], {"operationID": "OP-CLOSE"})
        close = fake.log("CloseDay")[-1]
        body = close["body"]
        c.eq("close accepted", (close["status"], body["receiptCounter"], body["fiscalDayNo"]), (200, 3, 1))
        day_date = fake.log("OpenDay")[-1]["body"]["fiscalDayOpened"][:10]
        c.eq("day signature's hash", body["fiscalDayDeviceSignature"]["hash"],
             b64_sha256(fake.rules.day_text(DEVICE, 1, day_date, body["fiscalDayCounters"])))
        c.eq("state after the close", summary(fiscal_state(r)),
             compact({"fiscalDayCounters": [], "fiscalDayNo": 1, "fiscalDayStatus": "FiscalDayClosed",
                      "lastReceiptId": 7003, "orgId": org, "receiptCounter": 0, "receiptGlobalNo": 3}))
        c.true("hash chain ends with the day", "previousReceiptHash" not in fiscal_state(r))

        # The next sale opens day 2 on its own.
        third = json.loads(r.text("fiscal_fiscalise_sale_cmd", sale(None, "INV-3", TEA_AND_WATER, "cash", 25)))["data"]
        c.eq("next day opens by itself", (third["fiscalDayNo"], third["receiptCounter"], third["receiptGlobalNo"]),
             (2, 1, 4))
        before = summary(fiscal_state(r))
        before_order = order(r, orders[2]["_id"])
        accepted = len([e for e in fake.log("SubmitReceipt") if e.get("status") == 200])

    # ---- the service down: the port is closed
    down = dict(online, VARKONA_FDMS_TEST_URL=f"https://127.0.0.1:{closed_port()}")
    with Runner(exe, root, **down) as r:
        c.eq("sale while down", r.text("fiscal_fiscalise_sale_cmd", sale(orders[2]["_id"], "INV-4", TEA_AND_WATER,
                                                                         "cash", 25)), OFFLINE_SALE)
        c.eq("credit note while down", r.text("fiscal_fiscalise_credit_note_cmd", {"orderId": orders[1]["_id"]}),
             OFFLINE_CREDIT)
        o2 = order(r, orders[1]["_id"])
        c.eq("refund recorded locally", (o2.get("status"), o2.get("refundedWithoutFiscalCreditNote"),
                                         "creditNoteFiscal" in o2), ("refunded", True, False))
        c.eq("state while down", summary(fiscal_state(r)), before)

    # ---- slow: the answer comes after the time-out
    with Runner(exe, root, **dict(online, VARKONA_FDMS_TIMEOUT_MS=1000)) as r:
        fake.fault({"endpoint": "SubmitReceipt", "delayMs": 2500, "status": 503, "text": "late"})
        c.eq("sale while slow", r.text("fiscal_fiscalise_sale_cmd", sale(orders[2]["_id"], "INV-4", TEA_AND_WATER,
                                                                         "cash", 25)), OFFLINE_SALE)
        c.eq("state while slow", summary(fiscal_state(r)), before)

    # ---- refusing: the service's words, nothing moves; then back online
    with Runner(exe, root, **online) as r:
        fake.fault({"endpoint": "SubmitReceipt", "status": 400, "json": {"title": "Bad receipt"}})
        c.eq("sale refused", r.text("fiscal_fiscalise_sale_cmd", sale(orders[2]["_id"], "INV-4", TEA_AND_WATER,
                                                                      "cash", 25)),
             '{"success":false,"error":"FDMS 400: {\\"title\\":\\"Bad receipt\\"}"}')
        c.eq("state after the refusal", summary(fiscal_state(r)), before)
        c.eq("order marked for a later fiscalisation", order(r, orders[2]["_id"]), dict(before_order, fiscalPending=True))
        back = json.loads(r.text("fiscal_fiscalise_sale_cmd", sale(orders[2]["_id"], "INV-4", TEA_AND_WATER, "cash",
                                                                   25)))["data"]
        c.eq("back online: the next numbers, none doubled",
             (back["fiscalDayNo"], back["receiptCounter"], back["receiptGlobalNo"]), (2, 2, 5))
        c.eq("its counters count it once", [num_of(x) for x in fiscal_state(r)["fiscalDayCounters"]],
             ["SaleByTax 40.0", "SaleTaxByTax 5.36", "SaleByTax 10.0", "SaleTaxByTax 0.0", "BalanceByMoneyType 50.0"])

    # ---- the fake's own verdicts: every receipt and close it was sent verified
    receipts = fake.log("SubmitReceipt")
    c.eq("receipts the fake accepted", len([e for e in receipts if e.get("status") == 200]), accepted + 1)
    c.eq("receipts refused by the fake's checks", [e.get("answer") for e in receipts if "fault" not in e
                                                   and e.get("status") != 200], [])
    c.eq("closes verified", [e["status"] for e in fake.log("CloseDay")], [200])
    c.eq("device calls carried the device certificate",
         {e["clientCN"] for e in fake.log() if f"/Device/v1/{DEVICE}/" in e.get("path", "")},
         {f"ZIMRA-SN-1-{DEVICE:010d}"})


def ring_up(r):
    """Three completed sales at the till: tea and water (cash), bread (card), tea and water (cash)."""
    items = {name: r.ok("inventory_create_item_cmd", {"data": {"name": name, "sku": name[:3], "quantity": 50,
                                                               "price": price}})
             for name, price in (("Tea", 10), ("Water", 5), ("Bread", 3))}
    out = []
    for lines, method in ((TEA_AND_WATER, "cash"), ([{"name": "Bread", "price": 3, "quantity": 1}], "card"),
                          (TEA_AND_WATER, "cash")):
        total = sum(l["price"] * l["quantity"] for l in lines)
        made = r.ok("pos_create_order_cmd", {"data": {
            "items": [dict(l, itemId=items[l["name"]]["_id"]) for l in lines], "subtotal": total, "tax": 0,
            "total": total, "paymentMethod": method}})
        r.ok("pos_complete_order_cmd", {"input": {"orderId": made["_id"], "method": method}})
        out.append(made)
        time.sleep(0.002)  # order numbers are the creation milliseconds
    return out


def sale(order_id, invoice_no, items, method, amount):
    args = {"invoiceNo": invoice_no, "items": items, "payments": [{"method": method, "amount": amount}]}
    if order_id:
        args["orderId"] = order_id
    return args


def fiscal_state(r):
    states = r.value("read_collection", {"collection": "zimra_fiscal_state"})
    return states[0] if len(states) == 1 else {"states": states}


def summary(state):
    """The state without its times and hash, as text."""
    return compact({k: v for k, v in state.items()
                    if k not in ("updatedAt", "fiscalDayOpenedAt", "previousReceiptHash", "_id")})


def num_of(counter):
    return f"{counter['fiscalCounterType']} {counter['fiscalCounterValue']!r}"


def order(r, order_id):
    return next((o for o in r.ok("pos_get_orders_cmd") if o["_id"] == order_id), {})


if __name__ == "__main__":
    main(run, "fiscal", __doc__)
