#!/usr/bin/env python3
"""Identity and organisations through the headless runner, across restarts.

Usage: identity_road.py --runner PATH/TO/varkona-cmd

An owner signs up (accounts file, session file, organisation, users mirror,
the reply), a duplicate sign-up is refused, the owner signs out and in by
e-mail and by user name, an older SHA-256 account signs in, a day-old session
ends at the next start, a member signs up and asks to join, the owner
approves once (the second time "Request is not pending") and sets module
rights, a second company's owner can neither see nor change the first one's,
and user requests stay in their organisation. Most steps run in a fresh
runner process, which restores the stored session like the app.
"""
import hashlib
import json
import re
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, compact, main

ALL_MODULES = ["dashboard", "finance", "inventory", "procurement", "hr", "tasks", "crm", "it", "helpdesk",
               "currency", "audit", "admin", "reports", "logs", "notifications", "payroll", "pos", "cashier"]
BAD_LOGIN = "Invalid email/username or password"
NOT_PENDING = '{"success":false,"error":"Request is not pending"}'
DONE = '{"success":true,"data":null}'


def pretty(value):
    """The secrets files' form: two-space indent, no newline at the end."""
    return json.dumps(value, indent=2, ensure_ascii=False)


def session_user(account, public):
    """The SessionUser the page gets, keys in ascending order."""
    first = account.get("firstName") or account["email"].split("@")[0]
    last = account.get("lastName", "")
    return {"emailAddresses": [{"emailAddress": account["email"]}], "firstName": first,
            "fullName": f"{first} {last}" if last.strip() else first, "id": account["id"], "imageUrl": "",
            "lastName": last, "privateMetadata": {}, "publicMetadata": public}


def completed(metadata, **keys):
    """The account's metadata completed for the page, keys in ascending order."""
    both = dict(metadata, **keys)
    return {k: both[k] for k in sorted(both)}


def auth_result(account, public):
    user = {k: v for k, v in account.items() if k != "passwordHash"}
    return compact({"user": user, "sessionUser": session_user(account, public)})


def accounts(root):
    return json.loads((root.secrets / "offline-users.json").read_text())


def write_accounts(root, listed):
    (root.secrets / "offline-users.json").write_text(pretty(listed))


def login(r, identifier, password):
    return r.call("auth_login", {"identifier": identifier, "password": password})


def run(c, root, opts):
    exe = opts["--runner"]
    accounts_file = root.secrets / "offline-users.json"
    session_file = root.secrets / "session.json"

    # ---- owner sign-up: reply, ids, files, organisation and mirror
    with Runner(exe, root) as r:
        c.eq("no accounts yet", r.text("auth_has_users"), "false")
        t0 = int(time.time() * 1000)
        signed = r.text("auth_register_owner", {"email": " Ann@Shop.Test ", "password": "pw-1",
                                                "companyName": "  Acme Ltd ", "firstName": "Ann", "lastName": "Lee",
                                                "username": " Annie"})
        t1 = int(time.time() * 1000)
        stored = accounts(root)
        c.eq("one account stored", len(stored), 1)
        ann = stored[0]
        ann_id, acme = ann["id"], ann.get("companyId", "")
        m = re.fullmatch(r"offline_(\d+)_[0-9a-f]{12}", ann_id)
        c.true("account id form", m is not None, ann_id)
        c.true("account id time", m is not None and t0 <= int(m.group(1)) <= t1, ann_id)
        c.true("company id form", re.fullmatch(r"[0-9a-f]{24}", acme) is not None, acme)
        c.true("createdAt is the sign-up time", t0 <= ann["createdAt"] <= t1)
        c.true("new digest is argon2id", ann["passwordHash"].startswith("$argon2id$"), ann["passwordHash"][:12])
        owner_meta = {"companyId": acme, "companyName": "Acme Ltd", "companyOwnerId": ann_id,
                      "onCompleteSetup": True, "role": "owner"}
        want = {"id": ann_id, "username": "annie", "email": "ann@shop.test", "passwordHash": ann["passwordHash"],
                "firstName": "Ann", "lastName": "Lee", "companyId": acme, "metadata": owner_meta,
                "createdAt": ann["createdAt"]}
        c.eq("accounts file", accounts_file.read_text(), pretty([want]))
        ann_reply = auth_result(want, completed(owner_meta, allowedModules=ALL_MODULES))
        c.eq("owner sign-up reply", signed, ann_reply)
        session = json.loads(session_file.read_text())
        c.eq("session file", session_file.read_text(),
             pretty({"userId": ann_id, "email": "ann@shop.test", "timestamp": session["timestamp"]}))
        c.true("session time", t0 <= session["timestamp"] <= t1 + 1000)
        for f in (accounts_file, session_file):
            c.eq(f"{f.name} mode", oct(f.stat().st_mode & 0o777), "0o600")

        orgs = r.value("read_collection", {"collection": "orgs"})
        c.true("organisation time text", len(orgs) == 1 and
               re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z", orgs[0].get("createdAt", "")) is not None)
        c.eq("organisation", compact(orgs), compact([{"_id": acme, "createdAt": orgs[0]["createdAt"],
                                                      "email": "ann@shop.test", "name": "Acme Ltd",
                                                      "ownerId": ann_id}]))
        users = r.value("read_collection", {"collection": "users"})
        # The entry is dated by the sign-up.
        created = users[0].get("createdAt", "") if users else ""
        c.true("users mirror time text", re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z", created) is not None)
        c.eq("users mirror", r.text("read_collection", {"collection": "users"}),
             compact([{"clerkId": ann_id, "createdAt": created, "email": "ann@shop.test", "firstName": "Ann", "fullName": "Ann Lee",
                       "id": ann_id, "lastName": "Lee", "metadata": owner_meta, "orgId": acme,
                       "publicMetadata": owner_meta, "role": "owner"}]))
        c.eq("current user", r.text("auth_get_current_user"), ann_reply)

        # ---- duplicates: e-mail in other capitals, e-mail equal to a user name, user name equal to an e-mail
        before = accounts_file.read_bytes()
        for what, args in [("same e-mail", {"email": "ANN@shop.test ", "password": "x", "companyName": "B"}),
                           ("e-mail = user name", {"email": "Annie", "password": "x", "companyName": "B"})]:
            c.eq(f"duplicate sign-up ({what})", r.rejection("auth_register_owner", args), "User already exists")
        c.eq("user name = another e-mail",
             r.rejection("auth_register_join", {"email": "new@shop.test", "username": "ANN@SHOP.TEST",
                                                "password": "x", "companyId": acme, "companyName": "Acme Ltd",
                                                "ownerId": ann_id}), "User already exists")
        c.eq("accounts after refused sign-ups", accounts_file.read_bytes(), before)
        c.eq("organisations after refused sign-ups", len(r.value("read_collection", {"collection": "orgs"})), 1)
        c.eq("no join request written", r.text("read_collection", {"collection": "join_requests"}), "[]")
        c.eq("still the owner", r.text("auth_get_current_user"), ann_reply)

        # ---- sign-out (twice is fine)
        c.eq("sign-out", r.text("auth_logout"), "null")
        c.true("session file removed", not session_file.exists())
        c.eq("signed out", r.text("auth_get_current_user"), "null")
        c.eq("second sign-out", r.text("auth_logout"), "null")
        c.eq("raw read needs an owner", r.rejection("read_collection", {"collection": "orgs"}), "Not signed in")

    # ---- sign-in after a restart, by e-mail and by user name, blanks and capitals
    with Runner(exe, root) as r:
        c.eq("still signed out after restart", r.text("auth_get_current_user"), "null")
        for identifier in ["  ANN@SHOP.TEST ", "\tAnnie ", "ANNIE"]:
            c.eq(f"sign-in as {identifier!r}", login(r, identifier, "pw-1"), (True, ann_reply))
        for identifier, password in [("annie", "pw-1 "), ("annie", "PW-1"), ("nobody", "pw-1")]:
            c.eq(f"refused sign-in {identifier!r}/{password!r}", login(r, identifier, password), (False, BAD_LOGIN))
    with Runner(exe, root) as r:
        c.eq("sign-in holds across a restart", r.text("auth_get_current_user"), ann_reply)
        r.text("auth_logout")

    # ---- an older account whose digest is the bare SHA-256 of its password
    legacy = {"id": "offline_1_aaaaaaaaaaaa", "email": "old@shop.test",
              "passwordHash": hashlib.sha256("legacy-pw".encode()).hexdigest(), "createdAt": 1}
    upper = {"id": "offline_2_bbbbbbbbbbbb", "email": "upper@shop.test",
             "passwordHash": hashlib.sha256("legacy-pw".encode()).hexdigest().upper(), "createdAt": 2}
    write_accounts(root, accounts(root) + [legacy, upper])
    with Runner(exe, root) as r:
        c.eq("legacy sign-in", login(r, " OLD@shop.test", "legacy-pw"),
             (True, auth_result(legacy, completed({}, allowedModules=["dashboard"], companyId="000000000000000000000001",
                                                  companyName="Company", companyOwnerId="", onCompleteSetup=True,
                                                  role="user"))))
        c.eq("legacy wrong password", login(r, "old@shop.test", "Legacy-pw"), (False, BAD_LOGIN))
        c.eq("upper-case digest does not verify", login(r, "upper@shop.test", "legacy-pw"), (False, BAD_LOGIN))
        c.eq("legacy account is not an owner", r.rejection("read_collection", {"collection": "orgs"}),
             "No company linked to this account")
        c.eq("legacy digest kept", accounts(root)[1]["passwordHash"], legacy["passwordHash"])

    # ---- the 24-hour session: just inside holds, a day old ends at the next start
    with Runner(exe, root) as r:
        r.text("auth_login", {"identifier": "annie", "password": "pw-1"})
    session = json.loads(session_file.read_text())
    for age, holds in [(86_400_000 - 60_000, True), (86_400_000 + 60_000, False)]:
        session["timestamp"] = int(time.time() * 1000) - age
        session_file.write_text(pretty(session))
        with Runner(exe, root) as r:
            got = r.text("auth_get_current_user")
        c.eq(f"session of {age} ms after restart", got, ann_reply if holds else "null")
        c.eq(f"session file kept ({age} ms)", session_file.exists(), holds)

    # ---- member sign-up and the join request
    with Runner(exe, root) as r:
        member = r.text("auth_register_join", {"email": "Meg@Shop.Test", "password": "pw-2", "firstName": "Meg",
                                               "companyId": acme, "companyName": "Acme Ltd", "ownerId": "anyone"})
        meg = accounts(root)[-1]
        meg_id = meg["id"]
        pending_meta = {"onCompleteSetup": False, "pendingCompanyId": acme, "pendingCompanyName": "Acme Ltd",
                        "role": "pending"}
        c.eq("member account", {k: v for k, v in meg.items() if k not in ("id", "passwordHash", "createdAt")},
             {"email": "meg@shop.test", "firstName": "Meg", "metadata": pending_meta})
        c.eq("member sign-up reply", member,
             auth_result(meg, completed(pending_meta, allowedModules=["dashboard"], companyId=acme,
                                        companyName="Acme Ltd", companyOwnerId="")))
        c.eq("pending member has no company", r.rejection("users_get_members_cmd"), "No company linked to this account")
        ask = {"input": {"orgId": acme, "userEmail": "fake@x.io", "userName": "Fake"}}
        c.eq("second request while pending", r.text("join_requests_create_cmd", ask),
             '{"success":false,"error":"You already have a pending request for this company"}')
        c.eq("request to an unknown company",
             r.text("join_requests_create_cmd", {"input": {"orgId": "nope", "userEmail": "a", "userName": "b"}}),
             '{"success":false,"error":"Company not found"}')

    # ---- the owner reviews: approval once, then "Request is not pending"
    with Runner(exe, root) as r:
        r.text("auth_login", {"identifier": "ann@shop.test", "password": "pw-1"})
        panel = r.value("admin_load_panel_cmd")
        c.eq("panel is the owner's", (panel["isOwner"], panel["org"]["_id"]), (True, acme))
        requests = r.ok("join_requests_get_for_current_org_cmd")
        c.eq("one join request", len(requests), 1)
        req = requests[0] if requests else {}
        c.eq("join request", {k: req.get(k) for k in ("companyId", "companyName", "ownerId", "status", "userEmail",
                                                      "userId", "userName")},
             {"companyId": acme, "companyName": "Acme Ltd", "ownerId": "anyone", "status": "pending",
              "userEmail": "meg@shop.test", "userId": meg_id, "userName": "Meg"})
        c.true("requestedAt is a number", isinstance(req.get("requestedAt"), int))
        c.eq("panel lists it", [q["_id"] for q in panel["joinRequests"]], [req.get("_id")])
        rid = {"requestId": req.get("_id", "")}
        c.eq("approval", r.text("admin_approve_join_request_cmd", rid), DONE)
        c.eq("second approval", r.text("admin_approve_join_request_cmd", rid), NOT_PENDING)
        c.eq("approval under its own name", r.text("join_requests_approve_cmd", rid), NOT_PENDING)
        c.eq("rejection after approval", r.text("join_requests_reject_cmd", rid), NOT_PENDING)
        linked = accounts(root)[-1]
        c.eq("member linked", (linked.get("companyId"), linked.get("metadata")),
             (acme, {"allowedModules": ["dashboard"], "companyId": acme, "companyName": "Acme Ltd",
                     "onCompleteSetup": True, "role": "user"}))
        c.eq("request reviewed", [(q["status"], q.get("reviewedBy")) for q in r.ok("join_requests_get_for_current_org_cmd")],
             [("approved", ann_id)])

        # ---- module rights: written for the member, no effect on the owner
        rights = {"input": {"userId": meg_id, "allowedModules": ["finance", "pos"]}}
        c.eq("member rights", r.text("admin_update_user_modules_cmd", rights), DONE)
        c.eq("owner rights", r.text("admin_update_user_modules_cmd", {"input": {"userId": ann_id, "allowedModules": []}}),
             DONE)
        c.eq("owner keeps every module",
             r.value("auth_get_current_user")["sessionUser"]["publicMetadata"]["allowedModules"], ALL_MODULES)
        c.eq("rights of nobody", r.rejection("admin_update_user_modules_cmd",
                                             {"input": {"userId": "ghost", "allowedModules": []}}), "User not found")
        doc = next((u for u in r.value("read_collection", {"collection": "users"}) if u.get("id") == meg_id), {})
        c.eq("member entry rights", (doc.get("orgId"), doc.get("role"), doc.get("publicMetadata", {}).get("allowedModules"),
                                     doc.get("public_metadata", {}).get("allowedModules")),
             (acme, "user", ["finance", "pos"], ["finance", "pos"]))
        c.eq("members of the company", sorted(u["id"] for u in r.ok("users_get_members_cmd")), sorted([ann_id, meg_id]))

    with Runner(exe, root) as r:
        signed_in = r.value("auth_login", {"identifier": "MEG@shop.test", "password": "pw-2"})
        c.eq("member's modules at sign-in", signed_in["sessionUser"]["publicMetadata"]["allowedModules"],
             ["finance", "pos"])
        c.eq("member's role", signed_in["sessionUser"]["publicMetadata"]["role"], "user")
        c.eq("member cannot set rights", r.rejection("admin_update_user_modules_cmd", rights),
             "Only the organisation owner can perform this action")
        c.eq("member cannot read raw collections", r.rejection("read_collection", {"collection": "users"}),
             "Only the organisation owner can perform this action")
        c.eq("member sees the members", len(r.ok("users_get_members_cmd")), 2)
        # A user request takes the organisation from the session, not from the page.
        made = r.ok("user_requests_create_user_request_cmd", {"data": {"issue": "Printer jam", "orgId": "elsewhere",
                                                                         "status": "open"}})
        c.eq("user request organisation", made.get("orgId"), acme)

    # ---- a second company on the same computer
    with Runner(exe, root) as r:
        r.text("auth_register_owner", {"email": "kim@other.test", "password": "pw-3", "companyName": "Other Co"})
        kim = accounts(root)[-1]
        kim_id, other = kim["id"], kim["companyId"]
        c.true("a second company id", other != acme and re.fullmatch(r"[0-9a-f]{24}", other) is not None)
        c.eq("own organisation", r.ok("org_get_cmd", {"orgId": other})["name"], "Other Co")
        c.eq("the other organisation", r.text("org_get_cmd", {"orgId": acme}),
             '{"success":false,"error":"Organization not found"}')
        c.eq("search finds across the device", [o["_id"] for o in r.ok("org_search_cmd", {"query": " acme "})], [acme])
        c.eq("companies of the device", r.text("auth_list_companies"),
             compact([{"id": acme, "name": "Acme Ltd", "createdByUserId": ann_id},
                      {"id": other, "name": "Other Co", "createdByUserId": kim_id}]))
        c.eq("local companies listed device-wide", [o["_id"] for o in r.ok("admin_list_local_companies_cmd")],
             [acme, other])
        c.eq("delete the other company", r.text("admin_delete_local_company_cmd", {"companyId": acme}),
             '{"success":false,"error":"Cannot delete a company of another owner"}')
        c.eq("delete the own company", r.text("admin_delete_local_company_cmd", {"companyId": other}),
             '{"success":false,"error":"Cannot delete the company you are currently using"}')
        c.eq("update the other organisation",
             r.rejection("admin_update_org_cmd", {"companyId": acme, "patch": {"name": "Mine"}}),
             "Cannot update another organisation")
        c.eq("rights in the other company", r.rejection("admin_update_user_modules_cmd", rights),
             "Cannot update modules for user in another organization")
        c.eq("delete the other company's member", r.text("auth_delete_offline_user", {"userId": meg_id}),
             '{"success":false,"error":"Cannot delete a user of another organisation"}')
        c.eq("delete it as a local user", r.text("admin_delete_local_user_cmd", {"userId": meg_id}),
             '{"success":false,"error":"Cannot delete a user of another organisation"}')
        c.eq("approve the other company's request", r.rejection("admin_approve_join_request_cmd", rid), "Unauthorized")
        c.eq("own members only", [u["id"] for u in r.ok("users_get_members_cmd")], [kim_id])
        c.eq("own join requests only", r.text("join_requests_get_for_current_org_cmd"), '{"success":true,"data":[]}')
        c.eq("own user requests only", r.text("user_requests_get_user_requests_for_current_org_cmd"),
             '{"success":true,"data":[]}')
        c.eq("the other's user request", r.text("user_requests_get_user_request_cmd", {"requestId": made["_id"]}),
             '{"success":true,"data":null}')
        c.eq("change the other's user request",
             r.text("user_requests_update_user_request_cmd", {"requestId": made["_id"], "data": {"status": "done"}}),
             '{"success":false,"error":"User request not found"}')
        c.eq("delete the other's user request",
             r.text("user_requests_delete_user_request_cmd", {"requestId": made["_id"]}),
             '{"success":false,"error":"User request not found"}')

    # ---- back in the first company: its requests and profile are as they were
    with Runner(exe, root) as r:
        r.text("auth_login", {"identifier": "annie", "password": "pw-1"})
        c.eq("organisation name kept", r.ok("org_get_cmd", {"orgId": acme})["name"], "Acme Ltd")
        listed = r.ok("user_requests_get_user_requests_for_current_org_cmd")
        c.eq("the company's user requests", listed, [made])
        done = r.ok("user_requests_update_user_request_cmd", {"requestId": made["_id"],
                                                              "data": {"status": "Completed", "orgId": other}})
        c.eq("completed request stays in its company", (done.get("orgId"), bool(done.get("completedAt"))), (acme, True))
        c.eq("both companies still listed", [o["_id"] for o in r.ok("admin_list_local_companies_cmd")], [acme, other])
        # The member's sign-in rewrote her mirror entry and kept the rights written beside it.
        doc = next((u for u in r.value("read_collection", {"collection": "users"}) if u.get("id") == meg_id), {})
        c.eq("rights survive the member's sign-in", doc.get("public_metadata", {}).get("allowedModules"),
             ["finance", "pos"])


if __name__ == "__main__":
    main(run, "identity", __doc__)
