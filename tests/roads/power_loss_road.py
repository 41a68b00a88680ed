#!/usr/bin/env python3
"""A power cut at every storage step of a stream of writes, of the runner's
orderly end and of an owner's changes to her people, through the runner.

Usage: power_loss_road.py --runner PATH/TO/varkona-cmd --fault-lib PATH/TO/vk_storage_fault.so

The fault library counts the runner's storage calls as the kill steps road
does and, before the N-th, cuts the power (VARKONA_FAULT_POWER=1): every
file the runner touched under the data root is put back to what stable
storage holds (its data as of its last flush; a folder's creates, renames
and removals as of the folder's last flush) and the runner dies. N = 1, 2,
... until a run ends by itself, each run from a copy of one prepared data
root (every other step, or every third, ... when the machine is too slow
for all of them, from a first step that moves with the count).
  - The kill steps road's stream: a sale, the store's files listed, an
    invoice and its payment, then the runner's orderly end (with its fold
    of the log). After every cut a fresh runner finds every write whose
    reply was read, the cut-short one whole or not at all, a second fresh
    runner the same, and nothing left over.
  - Each command of the storage faults road (a payroll record, a sale, a
    reconciliation, the ledger's seeding), cut at each file it writes
    through (that road's steps): whole or not at all, there when answered
    with success, and a retry makes it once.
  - An owner approves a member's join request, deletes the member and signs
    out. An answered deletion stays (the member's account is gone), an
    answered sign-out stays (nobody is signed in at the next start), and a
    second fresh runner finds the same.
"""
import json
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, leftovers, main
from crash_support import Gone, Mortal, over_prepared_root, stride
from kill_steps_road import after_kill, counted_stream, one_run
from storage_faults_road import CASES, PASSWORD, POWER_CUT, Copy, one_case, owner_root

STREAM_STARTS = 200
PEOPLE_STARTS = 120
MOST_STEPS = 2000
CUT = {"VARKONA_FAULT_POWER": 1}


def every_cut(c, total, budget, pace, run_one, what):
    """run_one(n) at every step n (or every stride-th); whether the last run went past the end."""
    step = stride(total, 3, budget, pace)
    n = 1 + (total % step)
    cuts = 0
    while n < MOST_STEPS:
        if not run_one(n):
            break
        cuts += 1
        n += step
    c.true(f"{what}: the cuts reached the end", n >= total, f"(step {n} of {total})")
    print(f"power loss road: {what}: {total} storage steps, {cuts} cut, every"
          f" {'' if step == 1 else f'{step}th '}step")


def stream(c, exe, lib, base, item, pace):
    before, total = counted_stream(c, exe, lib, base, item, "power-loss-count")

    def run_one(n):
        with Copy(base, "power-loss-run") as root:
            got, killed, steps = one_run(exe, root.root, item, lib, VARKONA_FAULT_KILL_AT=n, **CUT)
            if not killed:
                after_kill(c, f"stream past the last step ({n})", exe, root.root, got, before)
                return False
            what = f"stream cut before storage step {n} of {total}"
            c.eq(f"{what}: the cut came at that step", steps, n)
            after_kill(c, what, exe, root.root, got, before)
            return True

    every_cut(c, total, STREAM_STARTS, pace, run_one, "the stream")


# ---- the owner's changes to her people

MEMBER = "meg@power.test"


def people_root(exe):
    """A data root whose owner is signed in, with a member's join request
    pending; the root and the request's id."""
    base, org = owner_root(exe, "power-loss-people")
    with Runner(exe, base) as r:
        r.value("auth_register_join", {"email": MEMBER, "password": "pw-meg", "firstName": "Meg", "companyId": org,
                                       "companyName": "Faults", "ownerId": "anyone"})
        r.value("auth_login", {"identifier": "owner@faults.test", "password": PASSWORD})
        requests = r.ok("join_requests_get_for_current_org_cmd")
    return base, requests[0]["_id"]


def people_stream(m, request_id, got):
    """Approval, deletion, sign-out through the runner, each once the one before answered."""
    ok, text = m.call("admin_approve_join_request_cmd", {"requestId": request_id})
    got["approved"] = ok and json.loads(text).get("success") is True
    member = next((a for a in accounts_of(m.root) if a["email"] == MEMBER), None)
    got["deleted"] = False
    if got["approved"] and member:
        ok, text = m.call("auth_delete_offline_user", {"userId": member["id"]})
        got["deleted"] = ok and json.loads(text).get("success") is True
    ok, text = m.call("auth_logout")
    got["signed_out"] = ok and text == "null"


def accounts_of(root):
    path = root.secrets / "offline-users.json"
    return json.loads(path.read_text()) if path.exists() else []


def people_state(exe, root):
    """What a fresh runner finds: whether the member's account is there, who is signed in."""
    with Runner(exe, root) as r:
        r.text("health_check")
        current = r.text("auth_get_current_user")
    return {"member": any(a["email"] == MEMBER for a in accounts_of(root)),
            "signed_in": json.loads(current)["user"]["email"] if current != "null" else None}


class PeopleRunner(Mortal):
    def __init__(self, exe, root, lib, **env):
        super().__init__(exe, root, lib, **env)
        self.root = root


def people_run(exe, root, request_id, lib, **fault):
    got = {}
    m = PeopleRunner(exe, root, lib, **fault)
    try:
        people_stream(m, request_id, got)
    except Gone:
        pass
    killed = m.end()
    steps = m.steps()
    m.close()
    return got, killed, steps


def people(c, exe, lib, pace):
    base, request_id = people_root(exe)
    try:
        with Copy(base, "power-loss-people-count") as root:
            got, killed, total = people_run(exe, root.root, request_id, lib)
            c.eq("the owner's changes run whole under the fault library", (got, killed),
                 ({"approved": True, "deleted": True, "signed_out": True}, False))

        def run_one(n):
            with Copy(base, "power-loss-people-run") as root:
                got, killed, steps = people_run(exe, root.root, request_id, lib, VARKONA_FAULT_KILL_AT=n, **CUT)
                what = f"owner's changes cut before storage step {n} of {total}"
                first = people_state(exe, root.root)
                if got.get("deleted"):
                    c.eq(f"{what}: the answered deletion stays", first["member"], False)
                if got.get("signed_out"):
                    c.eq(f"{what}: the answered sign-out stays", first["signed_in"], None)
                c.eq(f"{what}: a second fresh runner finds the same", people_state(exe, root.root), first)
                c.eq(f"{what}: no temporary file or write record left", leftovers(root.root), [])
                return killed

        every_cut(c, total, PEOPLE_STARTS, pace, run_one, "the owner's changes")
    finally:
        base.__exit__(None, None, None)


def run(c, root, opts):
    def body(exe, lib, base, item, pace):
        stream(c, exe, lib, base, item, pace)
        for case in CASES:
            one_case(c, exe, lib, case, ((POWER_CUT, "power cut at step"),))
        people(c, exe, lib, pace)

    over_prepared_root(opts, __doc__.split("\n\n")[1], "power loss", body)


if __name__ == "__main__":
    main(run, "power_loss", __doc__.split("\n\n")[1])
