#!/usr/bin/env python3
"""Records that span several collections, whole across kill -9, through the runner.

Usage: records_crash_road.py --runner PATH/TO/varkona-cmd [--kills N]

One owner's organisation. Set-up makes a row of backup archives, each
holding documents (purchase orders, contacts, tickets) and for some a member
account that are then deleted, so that restoring the archive brings them
back. Then runners are killed with SIGKILL at random moments (--kills, 150 by
default, fewer on a machine so loaded that a sign-up takes long: the count
is scaled to the time a sign-up takes, so that the road ends well inside its
limit), again and again, during a stream of two kinds of work:
  - the owner signs in, approves or rejects the pending join requests, raises
    and receives purchase orders and restores the next archive (once each);
  - someone signs up to join the organisation, or as the owner of a new one.
Afterwards one clean command, then wholeness: every purchase order carries
its number; every account has its users entry, every owner's account its
organisation, every person waiting to join a join request; every approval
its member (entry and account link) and every rejection its note on the
account; every restored archive is there whole or not at all; and no write
record or temporary file is left in the data root.
"""
import json
import random
import signal
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Root, Runner, compact, leftovers, main, runner_env

PASSWORD = "pw-road-1"
ARCHIVES = 16
ARCHIVES_WITH_MEMBER = 3
RESTORED = ("purchase_orders", "contacts", "helpdesk_tickets")
# The killed stream's share of the road's time limit, in sign-ups: a killed
# run costs about one sign-up's time (a runner's start, a sign-in, the work
# until the kill), so at most this many runs are made. Never fewer than
# LEAST_KILLS, for the checks to have enough to look at.
STREAM_IN_SIGN_UPS = 40
LEAST_KILLS = 20


class Killed(Exception):
    pass


class Doomed:
    """A runner that a timer kills with SIGKILL; its calls raise Killed once it is gone."""

    def __init__(self, exe, root):
        self.proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, env=runner_env(root))
        self.timer = None

    def arm(self, seconds):
        self.timer = threading.Timer(seconds, self.proc.send_signal, (signal.SIGKILL,))
        self.timer.start()

    def line(self, request):
        try:
            self.proc.stdin.write(compact(request) + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Killed()
        out = self.proc.stdout.readline()
        if not out.endswith("\n"):  # gone, or cut off in the middle of its answer
            raise Killed()
        return json.loads(out)

    def call(self, cmd, args=None):
        return self.line({"cmd": cmd, "args": {} if args is None else args})

    def finish(self):
        """Whether the kill landed (else the work ended first and the runner is closed)."""
        if self.timer:
            self.timer.join()
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        self.proc.wait()
        return self.proc.returncode == -signal.SIGKILL


def data_of(reply):
    r = reply.get("reply") if reply.get("ok") else None
    return r.get("data") if isinstance(r, dict) and r.get("success") is True else None


def make_archives(r, owner, org):
    """Archives of documents (and a member) that are then deleted here."""
    archives = []
    for k in range(ARCHIVES):
        member = None
        if k < ARCHIVES_WITH_MEMBER:
            email = f"restored{k}@records.test"
            r.value("auth_register_join", {"email": email, "password": PASSWORD, "companyId": org,
                                           "companyName": "Records", "ownerId": owner["id"]})
            r.value("auth_login", {"identifier": "owner@records.test", "password": PASSWORD})
            request = next(q for q in r.ok("join_requests_get_for_current_org_cmd") if q["userEmail"] == email)
            r.ok("join_requests_approve_cmd", {"requestId": request["_id"]})
            member = next(p["id"] for p in r.value("auth_list_public_profiles") if p["email"] == email)
        docs = {
            "purchase_orders": [r.ok("purchase_orders_create_cmd", {"data": {"vendor": f"Arch{k}", "total": k + n}})
                                for n in range(2)],
            "contacts": [r.ok("crm_create_contact_cmd", {"data": {"name": f"Contact {k}"}})],
            "helpdesk_tickets": [r.ok("helpdesk_create_ticket_cmd", {"data": {"title": f"Ticket {k}"}})],
        }
        exported = api(r, "GET /api/velk-backup")
        archives.append({"body": compact(exported["reply"]), "member": member,
                         "ids": {c: [d["_id"] for d in ds] for c, ds in docs.items()}})
        for d in docs["purchase_orders"]:
            r.ok("purchase_orders_delete_cmd", {"poNumber": d["_id"]})
        r.ok("crm_delete_contact_cmd", {"contactId": docs["contacts"][0]["_id"]})
        r.ok("helpdesk_delete_ticket_cmd", {"ticketId": docs["helpdesk_tickets"][0]["_id"]})
        if member:
            r.ok("admin_delete_local_user_cmd", {"userId": member})
    return archives


def api(runner, request, body=None):
    """A same-origin request line of the runner ({"api": ...})."""
    line = {"api": request} if body is None else {"api": request, "body": body}
    runner.proc.stdin.write(compact(line) + "\n")
    runner.proc.stdin.flush()
    out = runner.proc.stdout.readline()
    if not out:
        raise SystemExit(f"runner ended before answering {request}")
    return json.loads(out)


def restore_next(d, state):
    if state["next_archive"] < len(state["archives"]):
        archive = state["archives"][state["next_archive"]]
        state["next_archive"] += 1  # each archive is tried once: a cut restore is not tried again
        archive["tried"] = True
        answer = d.line({"api": "POST /api/velk-backup", "body": archive["body"]})
        archive["landed"] = answer.get("ok") is True and answer.get("status") == 200


def owner_work(d, rng, state):
    """Signs the owner in, then decides requests, raises orders, restores an archive (first, every
    other time: on a slow machine the kill would otherwise seldom leave time for it)."""
    d.call("auth_login", {"identifier": "owner@records.test", "password": PASSWORD})
    d.arm(rng.uniform(0, 0.2) * state["pace"])
    if rng.random() < 0.5:
        restore_next(d, state)
    pending = data_of(d.call("join_requests_get_for_current_org_cmd")) or []
    for q in [q for q in pending if q.get("status") == "pending"][:3]:
        approve = rng.random() < 0.6
        d.call("join_requests_approve_cmd" if approve else "join_requests_reject_cmd", {"requestId": q["_id"]})
    previous = None
    for n in range(3):
        po = data_of(d.call("purchase_orders_create_cmd",
                            {"data": {"vendor": "Stream", "status": "sent", "total": n + 1,
                                      "lines": [{"description": "Tea", "quantity": n + 1, "unitPrice": 1}]}}))
        if previous:
            d.call("purchase_orders_update_cmd", {"poNumber": previous["_id"], "data": {"status": "received"}})
        previous = po
    restore_next(d, state)


def sign_up_pace(exe):
    """Seconds from a runner's start to its answer to a sign-up on this machine, as it is loaded now
    (the slowest of three, each on a data root of its own): kills are timed by it."""
    times = []
    for k in range(3):
        with Root("records-pace") as scratch:
            started = time.monotonic()
            with Runner(exe, scratch) as r:
                r.value("auth_register_owner", {"email": f"pace{k}@records.test", "password": PASSWORD,
                                                "companyName": "Pace", "firstName": "Pace"})
                times.append(time.monotonic() - started)
    return max(times)


def sign_up_work(d, rng, state, org, owner_id):
    n = state["people"]
    state["people"] += 1
    # From a quarter of a sign-up's time to well past it: most kills cut one
    # short, the rest land after it.
    d.arm(rng.uniform(0.25, 1.75) * state["pace"])
    if n % 4 == 3:
        d.call("auth_register_owner", {"email": f"boss{n}@records.test", "password": PASSWORD,
                                       "companyName": f"Own {n}", "firstName": "Boss"})
    else:
        d.call("auth_register_join", {"email": f"asker{n}@records.test", "password": PASSWORD, "companyId": org,
                                      "companyName": "Records", "ownerId": owner_id, "firstName": f"Asker{n}"})


def killed_stream(exe, root, kills, rng, state, org, owner_id):
    landed = 0
    for run in range(kills):
        d = Doomed(exe, root)
        try:
            if run % 2 == 0:
                owner_work(d, rng, state)
            else:
                sign_up_work(d, rng, state, org, owner_id)
        except Killed:
            pass
        landed += d.finish()
    return landed


def accounts_of(root):
    path = root.secrets / "offline-users.json"
    return json.loads(path.read_text()) if path.exists() else []


def at_least(full, kills):
    """A check's lower bound for a stream of `kills` runs, from the one for 150
    (a short stream on a loaded machine may not see every kind land)."""
    return full * kills // 150


def check_people(c, r, accounts, org, kills):
    by_id = {a["id"]: a for a in accounts}
    meta = lambda a: a.get("metadata") or {}
    listed = {u.get("id") for u in r.ok("admin_list_local_users_cmd")}
    members = {u.get("id"): u for u in r.ok("users_get_members_cmd")}
    requests = r.ok("join_requests_get_for_current_org_cmd")
    askers = [a for a in accounts if meta(a).get("pendingCompanyId") == org or a.get("companyId") == org]
    c.true("people asked to join", len(askers) >= at_least(10, kills), f"({len(askers)})")
    c.eq("every account of the organisation has its users entry",
         [a["email"] for a in askers if a["id"] not in listed][:5], [])
    waiting = [a for a in askers if meta(a).get("role") == "pending"]
    with_request = {q.get("userId") for q in requests}
    c.eq("every person waiting to join has a join request",
         [a["email"] for a in waiting if a["id"] not in with_request][:5], [])
    approved = [q for q in requests if q.get("status") == "approved"]
    rejected = [q for q in requests if q.get("status") == "rejected"]
    c.true("requests were approved and rejected",
           len(approved) >= at_least(3, kills) and len(rejected) >= at_least(2, kills),
           f"({len(approved)} approved, {len(rejected)} rejected)")
    bad = []
    for q in approved:
        a = by_id.get(q["userId"])
        entry = members.get(q["userId"])
        if not a or a.get("companyId") != org or meta(a).get("role") != "user":
            bad.append(f"{q['userEmail']}: account not linked")
        if not entry or entry.get("orgId") != org:
            bad.append(f"{q['userEmail']}: no member entry")
    c.eq("every approval has its member entry and linked account", bad[:5], [])
    approved_ids = {q["userId"] for q in approved}
    linked = [a["email"] for a in accounts if a.get("companyId") == org and meta(a).get("role") == "user"
              and a["id"] not in approved_ids]
    c.eq("every linked member has an approved request", linked[:5], [])
    c.eq("every rejection is noted on the account",
         [q["userEmail"] for q in rejected if q["userId"] in by_id
          and meta(by_id[q["userId"]]).get("joinRequestStatus") != "rejected"][:5], [])


def check_owners(c, exe, root, accounts, org, kills):
    companies = {o["id"]: o for o in json.loads(runner_text(exe, root, "auth_list_companies"))}
    owners = [a for a in accounts if (a.get("metadata") or {}).get("role") == "owner" and a.get("companyId") != org]
    c.true("owners signed up", len(owners) >= at_least(3, kills), f"({len(owners)})")
    c.eq("every owner's account has its organisation",
         [a["email"] for a in owners if companies.get(a.get("companyId"), {}).get("createdByUserId") != a["id"]][:5],
         [])
    missing = []
    with Runner(exe, root) as r:
        for a in owners:
            r.value("auth_login", {"identifier": a["email"], "password": PASSWORD})
            if not any(u.get("id") == a["id"] for u in r.ok("users_get_members_cmd")):
                missing.append(a["email"])
    c.eq("every owner has a users entry", missing[:5], [])


def runner_text(exe, root, command):
    with Runner(exe, root) as r:
        return r.text(command)


def check_restores(c, r, accounts, archives, kills):
    present = {name: {d["_id"] for d in r.value("read_collection", {"collection": name})} for name in RESTORED}
    listed = {u.get("id") for u in r.ok("admin_list_local_users_cmd")}
    account_ids = {a["id"] for a in accounts}
    tried = [a for a in archives if a.get("tried")]
    c.true("archives were restored", len(tried) >= at_least(8, kills), f"({len(tried)})")
    torn, lost = [], []
    for k, a in enumerate(tried):
        parts = [i in present[name] for name, ids in a["ids"].items() for i in ids]
        if a["member"]:
            parts += [a["member"] in account_ids, a["member"] in listed]
        if any(parts) and not all(parts):
            torn.append(f"archive {k}: {sum(parts)} of {len(parts)} parts")
        if a.get("landed") and not all(parts):
            lost.append(f"archive {k}")
    c.eq("every restore is there whole or not at all", torn, [])
    c.eq("every answered restore is there whole", lost, [])


def check_orders(c, r, kills):
    orders = r.ok("purchase_orders_get_for_current_org_cmd", {"limit": 100000})
    stream = [o for o in orders if o.get("vendor") == "Stream"]
    c.true("purchase orders were raised", len(stream) >= at_least(30, kills), f"({len(stream)})")
    c.eq("every purchase order carries its number", [o["_id"] for o in orders if o.get("poNumber") != o["_id"]][:5], [])


def run(c, root, opts):
    exe = opts["--runner"]
    kills = int(opts.get("--kills", "150"))
    began = time.monotonic()
    with Runner(exe, root) as r:
        reg = r.value("auth_register_owner", {"email": "owner@records.test", "password": PASSWORD,
                                              "companyName": "Records", "firstName": "Ora"})
        owner, org = reg["user"], reg["user"]["companyId"]
        probe = api(r, "GET /api/velk-backup")
        if probe.get("status") != 200:
            c.true("the runner answers the backup's requests", False, compact(probe))
            return
        archives = make_archives(r, owner, org)
    state = {"archives": archives, "next_archive": 0, "people": 0, "pace": sign_up_pace(exe)}
    kills = min(kills, max(LEAST_KILLS, int(STREAM_IN_SIGN_UPS / max(state["pace"], 0.01))))
    rng = random.Random(311)
    started = time.monotonic()
    landed = killed_stream(exe, root, kills, rng, state, org, owner["id"])
    print(f"records road: set-up {started - began:.1f} s, {landed} of {kills} runners killed in"
          f" {time.monotonic() - started:.1f} s (a sign-up took {state['pace']:.2f} s)")
    c.true("runners were killed", landed >= kills * 0.6, f"({landed} of {kills})")
    # The next start finishes whatever the last kill cut short.
    with Runner(exe, root) as r:
        r.text("health_check")
        r.value("auth_login", {"identifier": "owner@records.test", "password": PASSWORD})
        accounts = accounts_of(root)
        check_orders(c, r, kills)
        check_people(c, r, accounts, org, kills)
        check_restores(c, r, accounts, archives, kills)
    check_owners(c, exe, root, accounts, org, kills)
    left = leftovers(root)
    c.eq("no temporary file or write record left", left, [])


if __name__ == "__main__":
    main(run, "records", __doc__.split("\n\n")[1])
