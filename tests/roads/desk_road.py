#!/usr/bin/env python3
"""The service desk of one organisation through the headless runner, and a
second organisation that sees none of it.

Usage: desk_road.py --runner PATH/TO/varkona-cmd

A contact with two deals is found by search and loses one deal; a ticket
goes from open to resolved with a thread and an assignee; an article is
found by search and counts its views; an asset is assigned and returned; the
audit trail is queried by filters and its old entries cleaned up; an
override file is saved twice and keeps one version. A second owner on the
same computer then lists and fetches all of it and finds nothing.
"""
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main

OTHER = "Cannot access another organization"


def contacts(c, r, org):
    ann = r.ok("crm_create_contact_cmd", {"data": {"name": "Ann Moyo", "company": "Acme Ltd",
                                                   "emails": ["ann@acme.test"], "orgId": "planted"}})
    c.eq("contact in the caller's organisation", (ann["orgId"], ann["contactId"]), (org, ann["_id"]))
    r.ok("crm_create_contact_cmd", {"data": {"name": "Ben", "company": "Beta"}})
    for deal in ({"name": "Fleet", "value": 1000, "stage": "won"}, {"name": "Support", "value": 500, "stage": "lead"}):
        r.ok("crm_add_deal_to_contact_cmd", {"contactId": ann["_id"], "deal": deal})
    found = r.ok("crm_search_contacts_cmd", {"orgId": org, "query": "ACME"})
    c.eq("search by company", [x["name"] for x in found], ["Ann Moyo"])
    deals = found[0]["deals"]
    c.eq("two deals with ids", [(d["name"], len(d["dealId"])) for d in deals], [("Fleet", 24), ("Support", 24)])
    moved = r.ok("crm_update_deal_on_contact_cmd", {"contactId": ann["_id"], "dealId": deals[1]["dealId"],
                                                     "data": {"stage": "proposal"}})
    c.eq("deal moved on", [d["stage"] for d in moved["deals"]], ["won", "proposal"])
    left = r.ok("crm_delete_deal_from_contact_cmd", {"contactId": ann["_id"], "dealId": deals[0]["dealId"]})
    c.eq("one deal left", [d["name"] for d in left["deals"]], ["Support"])
    c.eq("both contacts listed", sorted(x["name"] for x in r.ok("crm_get_contacts_for_current_org_cmd")),
         ["Ann Moyo", "Ben"])
    return ann["_id"]


def ticket(c, r, org, me):
    t = r.ok("helpdesk_create_ticket_cmd", {"data": {"subject": "VPN down", "priority": "high", "status": "open",
                                                     "createdBy": "someone-else",
                                                     "messages": [{"message": "It drops", "userId": me}]}})
    c.eq("ticket opened by the caller", (t["createdBy"], t["ticketId"], t["orgId"]), (me, t["_id"], org))
    r.ok("helpdesk_add_message_to_ticket_cmd", {"ticketId": t["_id"], "message": {
        "message": "Try again now", "userId": "forged", "timestamp": "2024-01-01T00:00:00.000Z"}})
    r.ok("helpdesk_assign_ticket_cmd", {"ticketId": t["_id"], "userId": me})
    r.ok("helpdesk_update_ticket_cmd", {"ticketId": t["_id"], "data": {"status": "in_progress"}})
    done = r.ok("helpdesk_update_ticket_cmd", {"ticketId": t["_id"], "data": {"status": "resolved"}})
    c.eq("thread with its writers", [(m["message"], m["userId"]) for m in done["messages"]],
         [("It drops", me), ("Try again now", me)])
    c.eq("resolved and assigned", (done["status"], done["assignedTo"]), ("resolved", me))
    c.eq("listed as assigned", [x["_id"] for x in r.ok("helpdesk_get_tickets_by_assigned_cmd", {"userId": me})],
         [t["_id"]])
    c.eq("listed by status", len(r.ok("helpdesk_get_tickets_by_status_cmd", {"orgId": org, "status": "resolved"})), 1)
    return t["_id"]


def article(c, r, org):
    a = r.ok("knowledge_base_create_article_cmd", {"data": {"title": "Reset your VPN", "content": "Open the client",
                                                            "category": "Network", "views": 99}})
    c.eq("new article has no views", a["views"], 0)
    found = r.ok("knowledge_base_search_articles_cmd", {"orgId": org, "query": "vpn"})
    c.eq("found by search", [x["_id"] for x in found], [a["_id"]])
    r.ok("knowledge_base_get_article_cmd", {"articleId": a["_id"]})
    c.eq("two views", r.ok("knowledge_base_get_article_cmd", {"articleId": a["_id"]})["views"], 2)
    return a["_id"]


def asset(c, r, org, me):
    a = r.ok("assets_create_asset_cmd", {"data": {"tag": "ASSET-001", "type": "Laptop", "status": "active"}})
    r.ok("assets_assign_asset_to_user_cmd", {"assetId": a["_id"], "userId": me})
    c.eq("held by the user", [x["_id"] for x in r.ok("assets_get_assets_by_user_cmd", {"userId": me})], [a["_id"]])
    back = r.ok("assets_update_asset_cmd", {"assetId": a["_id"], "data": {"assignedToUserId": None}})
    c.eq("returned", back["assignedToUserId"], None)
    c.eq("held by nobody", r.ok("assets_get_assets_by_user_cmd", {"userId": me}), [])
    c.eq("found by tag", r.ok("assets_get_asset_by_tag_cmd", {"tag": "ASSET-001", "orgId": org})["_id"], a["_id"])
    return a["_id"]


def audit(c, r, org, me):
    for action, resource in (("create", "invoice"), ("update", "invoice"), ("create", "contact")):
        r.ok("audit_create_audit_log_cmd", {"data": {"action": action, "resource": resource, "actorId": "forged"}})
    entries = r.ok("audit_get_audit_logs_by_org_cmd", {"orgId": org})
    c.eq("three entries by the caller", [e["actorId"] for e in entries], [me] * 3)
    c.eq("by action", len(r.ok("audit_get_audit_logs_by_action_cmd", {"orgId": org, "action": "create"})), 2)
    c.eq("by resource", len(r.ok("audit_get_audit_logs_by_resource_cmd",
                                 {"input": {"orgId": org, "resource": "invoice"}})), 2)
    c.eq("by actor", len(r.ok("audit_get_audit_logs_by_actor_cmd", {"actorId": me})), 3)
    c.eq("by date range", len(r.ok("audit_get_audit_logs_by_date_range_cmd", {
        "orgId": org, "startDateIso": "2000-01-01T00:00:00Z", "endDateIso": "2999-01-01T00:00:00Z"})), 3)
    c.eq("nothing older than 2000", r.ok("audit_delete_old_audit_logs_cmd", {"beforeDateIso": "2000-01-01T00:00:00Z"}), 0)
    c.eq("all older than 2999", r.ok("audit_delete_old_audit_logs_cmd", {"beforeDateIso": "2999-01-01T00:00:00Z"}), 3)
    c.eq("cleaned up", r.ok("audit_get_audit_logs_by_org_cmd", {"orgId": org}), [])
    r.ok("audit_create_audit_log_cmd", {"data": {"action": "login", "resource": "session"}})


def override(c, r):
    for content in ('{"primary":"#111"}', '{"primary":"#0AA775"}'):
        c.eq("saved", r.ok("overrides_upsert_file_cmd", {"input": {"path": "ui/theme.json", "content": content}}), None)
    got = r.ok("overrides_get_file_cmd", {"path": "ui/theme.json"})["file"]
    c.eq("latest content", (got["content"], got["contentType"]), ('{"primary":"#0AA775"}', "application/json"))
    c.eq("listed", [f["path"] for f in r.ok("overrides_list_files_cmd")["files"]], ["ui/theme.json"])
    versions = r.value("read_collection", {"collection": "company_file_versions"})
    c.eq("one version with the first content", [v["content"] for v in versions], ['{"primary":"#111"}'])
    c.eq("the shell refuses", r.fail("overrides_run_shell_command_cmd", {"input": "ls"}),
         "Shell commands are disabled in desktop app")


def run(c, root, opts):
    exe = opts["--runner"]
    with Runner(exe, root) as r:
        user = r.value("auth_register_owner", {"email": "owner@desk.test", "password": "pw", "companyName": "Desk"})["user"]
        org, me = user["companyId"], user["id"]
        contact_id = contacts(c, r, org)
        ticket_id = ticket(c, r, org, me)
        article_id = article(c, r, org)
        asset_id = asset(c, r, org, me)
        audit(c, r, org, me)
        override(c, r)

    with Runner(exe, root) as r:
        other = r.value("auth_register_owner", {"email": "other@desk.test", "password": "pw",
                                                "companyName": "Elsewhere"})["user"]
        c.true("a second organisation", other["companyId"] != org)
        for cmd in ("crm_get_contacts_for_current_org_cmd", "helpdesk_get_tickets_for_current_org_cmd",
                    "assets_get_assets_for_current_org_cmd"):
            c.eq(f"{cmd} is empty", r.ok(cmd), [])
        c.eq("no articles", r.ok("knowledge_base_get_articles_by_org_cmd", {"orgId": other["companyId"]}), [])
        c.eq("no audit entries", r.ok("audit_get_audit_logs_by_org_cmd", {"orgId": other["companyId"]}), [])
        c.eq("no tickets of that creator", r.ok("helpdesk_get_tickets_by_creator_cmd", {"userId": me}), [])
        for cmd, key, rid in (("crm_get_contact_cmd", "contactId", contact_id), ("helpdesk_get_ticket_cmd", "ticketId", ticket_id),
                              ("knowledge_base_get_article_cmd", "articleId", article_id),
                              ("assets_get_asset_cmd", "assetId", asset_id)):
            c.eq(f"{cmd} reads nothing", r.ok(cmd, {key: rid}), None)
        c.eq("cannot list the first's contacts", r.fail("crm_search_contacts_cmd", {"orgId": org, "query": ""}), OTHER)
        c.eq("cannot reassign", r.fail("helpdesk_assign_ticket_cmd", {"ticketId": ticket_id, "userId": other["id"]}),
             "Ticket not found")
        c.eq("no override files", r.ok("overrides_list_files_cmd"), {"files": []})
        c.eq("the first's file is not resolved", r.ok("overrides_resolve_or_default_cmd", {
            "path": "ui/theme.json", "defaultContent": "{}"}), {"content": "{}", "source": "default"})


if __name__ == "__main__":
    main(run, "desk", __doc__)
