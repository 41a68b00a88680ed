#!/usr/bin/env python3
"""A stand-in for the tax authority's fiscal device service, for the tests.

It listens on 127.0.0.1 with HTTPS under a throw-away certificate authority
made at start-up, asks every client for a certificate at the TLS level and
accepts connections without one: the public endpoints (RegisterDevice,
VerifyTaxpayerInformation) serve anybody, the device endpoints only a client
whose certificate the authority issued for that device.

It keeps the service's side of the fiscal day: it issues device certificates
for certificate requests, opens and closes days, numbers receipts, and checks
every receipt and every day close on its own: the signature text rebuilt from
the receipt's fields, the hash, the RSA signature against the device
certificate's public key, the hash chain, the receipt numbering and, at the
close, the day counters it added up itself.

Working folder (--dir):
  ca.pem          the authority to trust (written before ready.json)
  ready.json      {"port": N, "ca": path} once it accepts connections
  log.jsonl       one JSON line per request received, written before answering
  settings.json   optional, read on every request: {"closeStatus", "omitStatusText",
                  "qrUrl", "openDayNo", "receiptIdKey", "serverDate"}
  faults/*.json   scripted answers, taken once each in file-name order:
                  {"endpoint": name or "*", "status": n, "json": value | "text": body,
                   "delayMs": n, "reset": true}
"""

import argparse
import base64
import decimal
import hashlib
import http.server
import json
import os
import re
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time

LOCK = threading.RLock()
WORKDIR = ""
ACTIVATION_KEY = ""
CA_CERT = ""
CA_KEY = ""
DEVICES = {}  # device id -> device record


def openssl(*args, stdin=None):
    return subprocess.run(["openssl", *args], input=stdin, capture_output=True, check=False)


def must(result, what):
    if result.returncode != 0:
        raise RuntimeError(what + ": " + result.stderr.decode(errors="replace"))
    return result


def make_authority(folder):
    ca_key = os.path.join(folder, "ca.key")
    ca_pem = os.path.join(folder, "ca.pem")
    must(openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca_pem,
                 "-days", "2", "-subj", "/CN=Fake FDMS Test Authority", "-sha256"), "authority")
    server_key = os.path.join(folder, "server.key")
    server_csr = os.path.join(folder, "server.csr")
    server_pem = os.path.join(folder, "server.pem")
    ext = os.path.join(folder, "server.ext")
    with open(ext, "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n")
    must(openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", server_key, "-out", server_csr,
                 "-subj", "/CN=127.0.0.1"), "server request")
    must(openssl("x509", "-req", "-in", server_csr, "-CA", ca_pem, "-CAkey", ca_key, "-set_serial", "2",
                 "-days", "2", "-sha256", "-extfile", ext, "-out", server_pem), "server certificate")
    with open(os.path.join(folder, "client.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=clientAuth\n")
    return ca_pem, ca_key, server_pem, server_key


# ---- the rules of the fiscal texts, written independently of the client ----

def half_away(x):
    return int(decimal.Decimal(x).to_integral_value(rounding=decimal.ROUND_HALF_UP))


def round2(x):
    return half_away(x * 100) / 100


def cents(x):
    return half_away(half_away(x * 100) / 100 * 100)


def tax_text(t):
    out = ("%.2f" % t["taxPercent"]) if "taxPercent" in t else ""
    return out + str(cents(t["taxAmount"])) + str(cents(t["salesAmountWithTax"]))


def receipt_text(device_id, r, previous_hash):
    taxes = sorted(r.get("receiptTaxes", []), key=lambda t: t["taxID"])
    text = (str(device_id) + r["receiptType"].upper() + r["receiptCurrency"].upper() + str(r["receiptGlobalNo"]) +
            r["receiptDate"] + str(cents(r["receiptTotal"])) + "".join(tax_text(t) for t in taxes))
    return text + (previous_hash or "")


TYPE_ORDER = {"SaleByTax": 1, "SaleTaxByTax": 2, "CreditNoteByTax": 3, "CreditNoteTaxByTax": 4,
              "DebitNoteByTax": 5, "DebitNoteTaxByTax": 6, "BalanceByMoneyType": 7}


def counter_key(c):
    pct = ("%.2f" % c["fiscalCounterTaxPercent"]) if "fiscalCounterTaxPercent" in c else ""
    return "|".join([c["fiscalCounterType"], c["fiscalCounterCurrency"], str(c.get("fiscalCounterTaxID", "")),
                     pct, str(c.get("fiscalCounterMoneyType", ""))])


def add_counter(counters, c):
    for existing in counters:
        if counter_key(existing) == counter_key(c):
            existing["fiscalCounterValue"] = round2(existing["fiscalCounterValue"] + c["fiscalCounterValue"])
            return
    counters.append(c)


def add_receipt_counters(counters, r):
    credit = r["receiptType"] == "CREDITNOTE"
    by_tax, tax_by_tax = ("CreditNoteByTax", "CreditNoteTaxByTax") if credit else ("SaleByTax", "SaleTaxByTax")
    amount = (lambda v: -abs(v)) if credit else (lambda v: v)
    cur = r["receiptCurrency"]
    for t in r.get("receiptTaxes", []):
        for kind, value in ((by_tax, t["salesAmountWithTax"]), (tax_by_tax, t["taxAmount"])):
            c = {"fiscalCounterType": kind, "fiscalCounterCurrency": cur, "fiscalCounterTaxID": t["taxID"],
                 "fiscalCounterValue": amount(value)}
            if "taxPercent" in t:
                c["fiscalCounterTaxPercent"] = t["taxPercent"]
            add_counter(counters, c)
    for p in r.get("receiptPayments", []):
        add_counter(counters, {"fiscalCounterType": "BalanceByMoneyType", "fiscalCounterCurrency": cur,
                               "fiscalCounterMoneyType": p["moneyTypeCode"],
                               "fiscalCounterValue": amount(p["paymentAmount"])})


def counter_text(c):
    out = c["fiscalCounterType"].upper() + c["fiscalCounterCurrency"].upper()
    if "fiscalCounterTaxPercent" in c:
        out += "%.2f" % c["fiscalCounterTaxPercent"]
    out += {0: "CASH", 1: "CARD"}.get(c.get("fiscalCounterMoneyType"), "")
    return out + str(cents(c["fiscalCounterValue"]))


def nonzero(counters):
    return [c for c in counters if abs(c["fiscalCounterValue"]) >= 0.005]


def day_text(device_id, day_no, date, counters):
    def third(c):
        if "fiscalCounterTaxID" in c:
            return str(c["fiscalCounterTaxID"]).encode()
        if "fiscalCounterMoneyType" in c:
            return str(c["fiscalCounterMoneyType"]).encode()
        return b""
    ordered = sorted(nonzero(counters), key=lambda c: (TYPE_ORDER.get(c["fiscalCounterType"], 99),
                                                        c["fiscalCounterCurrency"].encode(), third(c)))
    return str(device_id) + str(day_no) + date + "".join(counter_text(c) for c in ordered)


def check_signature(device, text, signature):
    """Problems with a {hash, signature} over the text, as a list of texts."""
    problems = []
    digest = base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()
    if signature.get("hash") != digest:
        problems.append("hash does not match the signed text")
    try:
        raw = base64.b64decode(signature.get("signature", ""), validate=True)
    except ValueError:
        return problems + ["signature is not Base64"]
    with tempfile.TemporaryDirectory() as d:
        data, sig = os.path.join(d, "data"), os.path.join(d, "sig")
        with open(data, "wb") as f:
            f.write(text.encode())
        with open(sig, "wb") as f:
            f.write(raw)
        r = openssl("dgst", "-sha256", "-verify", device["pubkey"], "-signature", sig, data)
        if r.returncode != 0:
            problems.append("RSA signature does not verify")
    return problems


# ---- the service ----

def new_device(device_id, cert_path, pubkey_path):
    return {"id": device_id, "cert": cert_path, "pubkey": pubkey_path, "status": "FiscalDayClosed",
            "lastDayNo": 0, "dayNo": 0, "opened": None, "receiptCounter": 0, "globalNo": 0,
            "previousHash": None, "counters": [], "nextReceiptId": 7001}


def settings():
    try:
        with open(os.path.join(WORKDIR, "settings.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def take_fault(endpoint):
    folder = os.path.join(WORKDIR, "faults")
    if not os.path.isdir(folder):
        return None
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        try:
            with open(path) as f:
                fault = json.load(f)
        except (OSError, ValueError):
            continue
        if fault.get("endpoint", "*") in ("*", endpoint):
            os.remove(path)
            return fault
    return None


def register_device(device_id, body):
    if body.get("activationKey") != ACTIVATION_KEY:
        return 401, {"title": "Invalid activation key"}
    csr = body.get("certificateRequest", "")
    lines = csr.split("\r\n")
    crlf = csr.endswith("\r\n") and "\n" not in csr.replace("\r\n", "")
    longest = max((len(x) for x in lines), default=0)
    folder = os.path.join(WORKDIR, "device-%d" % device_id)
    os.makedirs(folder, exist_ok=True)
    csr_path = os.path.join(folder, "request.pem")
    with open(csr_path, "w", newline="") as f:
        f.write(csr)
    checked = openssl("req", "-in", csr_path, "-noout", "-verify", "-subject", "-nameopt", "RFC2253")
    if checked.returncode != 0:
        return 400, {"title": "Invalid certificate request"}
    subject = checked.stdout.decode().strip()
    wanted = "-%010d" % device_id if device_id >= 0 else "-%010d" % device_id
    if not re.fullmatch(r"subject=CN=ZIMRA-.*" + re.escape(wanted), subject):
        return 400, {"title": "Unexpected subject", "subject": subject}
    cert_path = os.path.join(folder, "certificate.pem")
    serial = str(int(time.time() * 1000))
    must(openssl("x509", "-req", "-in", csr_path, "-CA", CA_CERT, "-CAkey", CA_KEY, "-set_serial", serial,
                 "-days", "2", "-sha256", "-extfile", os.path.join(WORKDIR, "client.ext"), "-out", cert_path),
         "device certificate")
    pubkey_path = os.path.join(folder, "public.pem")
    pub = must(openssl("x509", "-in", cert_path, "-pubkey", "-noout"), "public key").stdout
    with open(pubkey_path, "wb") as f:
        f.write(pub)
    modulus = must(openssl("x509", "-in", cert_path, "-noout", "-modulus"), "modulus").stdout.decode().strip()
    with LOCK:
        DEVICES[device_id] = new_device(device_id, cert_path, pubkey_path)
        DEVICES[device_id]["modulus"] = modulus
    with open(cert_path) as f:
        certificate = f.read()
    return 200, {"operationID": "OP-REG-%d" % device_id, "certificate": certificate,
                 "_check": {"crlf": crlf, "longestLine": longest, "subject": subject}}


def device_endpoint(dev, endpoint, method, body):
    s = settings()
    if endpoint == "Ping":
        return 200, {"operationID": "OP-PING", "reportingFrequency": 5}
    if endpoint == "GetConfig":
        return 200, {"taxPayerName": "Fake Traders", "taxPayerTIN": "2000123456", "vatNumber": "220123456",
                     "qrUrl": s.get("qrUrl", "https://receipts.fake/verify/"),
                     "deviceOperatingMode": "Online", "taxpayerDayMaxHrs": 24,
                     "applicableTaxes": [{"taxID": 1, "taxPercent": 15.0, "taxName": "Standard rated 15%"},
                                         {"taxID": 2, "taxPercent": 0.0, "taxName": "Zero rated 0%"},
                                         {"taxID": 3, "taxName": "Exempt"},
                                         {"taxID": 514, "taxPercent": 5.0, "taxName": "Non-VAT withholding tax"},
                                         {"taxID": 515, "taxPercent": 15.5, "taxName": "Standard rated 15.5%"}]}
    if endpoint == "GetStatus":
        answer = {"operationID": "OP-STATUS", "lastFiscalDayNo": dev["lastDayNo"]}
        if not s.get("omitStatusText"):
            answer["fiscalDayStatus"] = dev["status"]
        if dev["status"] != "FiscalDayClosed":
            answer["fiscalDayNo"] = dev["dayNo"]
        return 200, answer
    if method != "POST" or not isinstance(body, dict):
        return 400, {"title": "Bad request"}
    if endpoint == "OpenDay":
        if dev["status"] != "FiscalDayClosed":
            return 400, {"title": "Fiscal day is not closed"}
        if body.get("fiscalDayNo") != dev["lastDayNo"] + 1:
            return 400, {"title": "Unexpected fiscal day number"}
        opened = body.get("fiscalDayOpened", "")
        if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", opened):
            return 400, {"title": "Bad opening time"}
        day_no = s.get("openDayNo", body["fiscalDayNo"])
        dev.update(status="FiscalDayOpened", dayNo=day_no, opened=opened, receiptCounter=0,
                   previousHash=None, counters=[])
        return 200, {"operationID": "OP-OPEN", "fiscalDayNo": day_no}
    if endpoint == "SubmitReceipt":
        return submit_receipt(dev, body.get("Receipt"), s)
    if endpoint == "CloseDay":
        return close_day(dev, body, s)
    return 404, {"title": "Unknown endpoint"}


def submit_receipt(dev, r, s):
    if not isinstance(r, dict):
        return 400, {"title": "Missing receipt"}
    if dev["status"] not in ("FiscalDayOpened", "FiscalDayCloseFailed"):
        return 400, {"title": "Fiscal day is not open"}
    problems = []
    if r.get("receiptCounter") != dev["receiptCounter"] + 1:
        problems.append("receiptCounter %r, expected %d" % (r.get("receiptCounter"), dev["receiptCounter"] + 1))
    if r.get("receiptGlobalNo") != dev["globalNo"] + 1:
        problems.append("receiptGlobalNo %r, expected %d" % (r.get("receiptGlobalNo"), dev["globalNo"] + 1))
    text = receipt_text(dev["id"], r, dev["previousHash"])
    problems += check_signature(dev, text, r.get("receiptDeviceSignature", {}))
    if problems:
        return 400, {"title": "Receipt refused", "problems": problems, "expectedText": text}
    dev["receiptCounter"] += 1
    dev["globalNo"] += 1
    dev["previousHash"] = r["receiptDeviceSignature"]["hash"]
    add_receipt_counters(dev["counters"], r)
    receipt_id = dev["nextReceiptId"]
    dev["nextReceiptId"] += 1
    answer = {"operationID": "OP-RCPT", "serverDate": s.get("serverDate", "2025-03-14T10:22:06"),
              "receiptServerSignature": {"hash": "c2VydmVy", "signature": "c2VydmVy"}}
    answer[s.get("receiptIdKey", "receiptID")] = receipt_id
    return 200, answer


def close_day(dev, body, s):
    if dev["status"] not in ("FiscalDayOpened", "FiscalDayCloseFailed"):
        return 400, {"title": "Fiscal day is not open"}
    problems = []
    if body.get("fiscalDayNo") != dev["dayNo"]:
        problems.append("fiscalDayNo")
    if body.get("receiptCounter") != dev["receiptCounter"]:
        problems.append("receiptCounter %r, expected %d" % (body.get("receiptCounter"), dev["receiptCounter"]))
    expected = nonzero(dev["counters"])
    if json.dumps(body.get("fiscalDayCounters"), sort_keys=True) != json.dumps(expected, sort_keys=True):
        problems.append("counters differ from the day's receipts")
    text = day_text(dev["id"], dev["dayNo"], (dev["opened"] or "")[:10], dev["counters"])
    problems += check_signature(dev, text, body.get("fiscalDayDeviceSignature", {}))
    if problems:
        return 400, {"title": "Close refused", "problems": problems, "expectedText": text,
                     "expectedCounters": expected}
    status = s.get("closeStatus", "FiscalDayClosed")
    dev["status"] = status
    if status == "FiscalDayClosed":
        dev["lastDayNo"] = dev["dayNo"]
    return 200, {"operationID": "OP-CLOSE"}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        self.handshake_ok = True
        try:
            self.request.do_handshake()
        except (ssl.SSLError, OSError) as e:
            self.handshake_ok = False
            write_log({"tlsError": str(e)})

    def handle(self):
        if self.handshake_ok:
            try:
                super().handle()
            except (OSError, ValueError):
                pass

    def finish(self):
        try:
            super().finish()
        except (OSError, ValueError):
            pass

    def do_GET(self):
        self.serve("GET")

    def do_POST(self):
        self.serve("POST")

    def answer(self, status, payload=None, text=None):
        data = text.encode() if text is not None else json.dumps(payload).encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain" if text is not None else "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
        self.wfile.flush()

    def serve(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        try:
            body = json.loads(raw) if raw else None
        except ValueError:
            body = raw.decode(errors="replace")
        peer = self.request.getpeercert()
        cn = None
        if peer:
            for rdn in peer.get("subject", ()):
                for k, v in rdn:
                    if k == "commonName":
                        cn = v
        m = re.fullmatch(r"/(Device|Public)/v1/(-?\d+)/(\w+)", self.path)
        entry = {"method": method, "path": self.path, "clientCert": bool(peer), "clientCN": cn,
                 "headers": {k: self.headers.get(k) for k in ("Accept", "DeviceModelName", "DeviceModelVersion",
                                                              "Content-Type") if k in self.headers},
                 "body": body}
        if not m:
            write_log(dict(entry, status=404))
            return self.answer(404, {"title": "Not found"})
        kind, device_id, endpoint = m.group(1), int(m.group(2)), m.group(3)

        fault = take_fault(endpoint)
        if fault:
            entry["fault"] = fault
            write_log(entry)
            if fault.get("delayMs"):
                time.sleep(fault["delayMs"] / 1000.0)
            if fault.get("reset"):
                self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                self.request.close()
                self.close_connection = True
                return
            if "status" in fault:
                if "text" in fault:
                    return self.answer(fault["status"], text=fault["text"])
                return self.answer(fault["status"], fault.get("json", {}))

        with LOCK:
            if kind == "Public":
                if endpoint == "RegisterDevice" and method == "POST" and isinstance(body, dict):
                    status, payload = register_device(device_id, body)
                    check = payload.pop("_check", None)
                    if check:
                        entry["csr"] = check
                elif endpoint == "VerifyTaxpayerInformation" and method == "POST" and isinstance(body, dict):
                    if body.get("activationKey") == ACTIVATION_KEY and body.get("deviceID") == device_id:
                        status, payload = 200, {"operationID": "OP-VERIFY", "taxPayerName": "Fake Traders",
                                                "taxPayerTIN": "2000123456", "vatNumber": "220123456",
                                                "deviceBranchName": "Main branch"}
                    else:
                        status, payload = 401, {"title": "Invalid activation key"}
                else:
                    status, payload = 404, {"title": "Unknown endpoint"}
            else:
                dev = DEVICES.get(device_id)
                if not peer:
                    status, payload = 401, {"title": "Client certificate required"}
                elif dev is None or cn is None or not cn.endswith("-%010d" % device_id):
                    status, payload = 403, {"title": "Certificate does not belong to this device"}
                else:
                    status, payload = device_endpoint(dev, endpoint, method, body)
            entry["status"] = status
            if status >= 400:
                entry["answer"] = payload
            write_log(entry)
        self.answer(status, payload)


def write_log(entry):
    line = json.dumps(entry, sort_keys=True)
    with open(os.path.join(WORKDIR, "log.jsonl"), "a") as f:
        f.write(line + "\n")
        f.flush()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, context):
        self.context = context
        super().__init__(address, Handler)

    def get_request(self):
        sock, addr = self.socket.accept()
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), addr

    def handle_error(self, request, client_address):
        pass


def main():
    global WORKDIR, ACTIVATION_KEY, CA_CERT, CA_KEY
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--activation-key", default="ACT-0001")
    args = parser.parse_args()
    WORKDIR = os.path.abspath(args.dir)
    ACTIVATION_KEY = args.activation_key
    os.makedirs(os.path.join(WORKDIR, "faults"), exist_ok=True)
    CA_CERT, CA_KEY, server_pem, server_key = make_authority(WORKDIR)

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(server_pem, server_key)
    context.load_verify_locations(CA_CERT)
    context.verify_mode = ssl.CERT_OPTIONAL
    server = Server(("127.0.0.1", 0), context)
    port = server.server_address[1]
    ready = os.path.join(WORKDIR, "ready.json")
    with open(ready + ".tmp", "w") as f:
        json.dump({"port": port, "ca": CA_CERT}, f)
    os.replace(ready + ".tmp", ready)
    # The fake ends with the test process that started it.
    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(0.2)
        server.shutdown()

    threading.Thread(target=watch_parent, daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
