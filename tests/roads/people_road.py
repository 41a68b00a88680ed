#!/usr/bin/env python3
"""People and projects of one organisation through the headless runner, and
a second organisation that sees none of them.

Usage: people_road.py --runner PATH/TO/varkona-cmd

Payroll records for five gross amounts carry the monthly PAYE table's
figures, each mirrored into expenses and accrued in the ledger once; a
changed gross brings new figures but no second posting. A leave request goes
from Pending to Approved and another to Rejected. A project gets tasks and a
member, the board its own columns, and a status migration moves the tasks of
a removed column. A second owner then finds nothing of the first's.
"""
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main

# gross: (PAYE, AIDS levy, NSSA, employer cost, net) as the back end writes them
PAYROLL = {
    100: ("0.0", "0.0", "4.5", "104.5", "95.5"),
    350: ("52.5", "1.58", "15.75", "365.75", "280.17"),
    1500: ("365.0", "10.95", "31.5", "1531.5", "1092.55"),
    1800: ("455.0", "13.65", "31.5", "1831.5", "1299.85"),
    5000: ("1665.0", "49.95", "31.5", "5031.5", "3253.55"),
}
COLLECTIONS = ("payroll_records", "leave_requests", "projects", "tasks", "work_board_config", "expenses",
               "journal_entries")


def figures_text(r, record_id):
    """The stored figures of a record, as the back end writes them."""
    import json
    reply = r.text("payroll_get_record_cmd", {"recordId": record_id})
    data = json.loads(reply)["data"]
    keys = ("zwPaye", "zwAidsLevy", "zwNssaEmployee", "employerCost", "net")
    # Re-read each number's own text from the reply rather than Python's float form.
    out = []
    for k in keys:
        at = reply.index(f'"{k}":') + len(k) + 3
        end = min(i for i in (reply.find(",", at), reply.find("}", at)) if i >= 0)
        out.append(reply[at:end])
    return tuple(out), data


def payroll(c, r, org):
    ids = {}
    for gross, want in PAYROLL.items():
        rec = r.ok("payroll_create_record_cmd", {"data": {"employeeName": f"Worker {gross}", "employeeId": f"e{gross}",
                                                          "payPeriod": "2026-06", "gross": gross}})
        ids[gross] = rec["_id"]
        got, data = figures_text(r, rec["_id"])
        c.eq(f"figures of gross {gross}", got, want)
        c.eq(f"net and netPay of gross {gross}", data["net"], data["netPay"])
        c.eq(f"organisation of gross {gross}", data["orgId"], org)
    refs = sorted(e["sourceRef"] for e in r.value("read_collection", {"collection": "journal_entries"}))
    c.eq("one accrual a record", refs, sorted(f"payroll:accrued:{i}" for i in ids.values()))
    expenses = [e["sourceRef"] for e in r.value("read_collection", {"collection": "expenses"})]
    c.eq("one expense a record", sorted(expenses), sorted(f"payroll:{i}" for i in ids.values()))
    accrual = next(e for e in r.value("read_collection", {"collection": "journal_entries"})
                   if e["sourceRef"] == f"payroll:accrued:{ids[1500]}")
    c.eq("the accrual is the employer cost", [l["debit"] for l in accrual["lines"]], [1531.5, 0])

    updated = r.ok("payroll_update_record_cmd", {"recordId": ids[350], "data": {"gross": 1800}})
    c.eq("a new gross brings new figures", (updated["zwPaye"], updated["net"], updated["netPay"]),
         (455.0, 1299.85, 1299.85))
    # The ledger gets the difference of the employer cost as an entry of its
    # own; the record's one expense follows the new gross.
    journal = r.value("read_collection", {"collection": "journal_entries"})
    adjusted = [e for e in journal if e["sourceRef"].startswith(f"payroll:adjusted:{ids[350]}:")]
    accrued = next(e for e in journal if e["sourceRef"] == f"payroll:accrued:{ids[350]}")
    c.eq("one adjusting entry of the difference", [l["debit"] for e in adjusted for l in e["lines"]],
         [round(updated["employerCost"] - accrued["lines"][0]["debit"], 2), 0])
    expenses = r.value("read_collection", {"collection": "expenses"})
    c.eq("no second expense", len(expenses), len(PAYROLL))
    c.eq("the expense follows", [e["amount"] for e in expenses if e["sourceRef"] == f"payroll:{ids[350]}"], [1800])
    listed = [d["_id"] for d in r.ok("payroll_get_records_for_current_org_cmd", {"limit": 500})]
    c.eq("every record listed", sorted(listed), sorted(ids.values()))
    c.eq("a gross of 0 is refused, as an edit refuses it",
         r.fail("payroll_create_record_cmd", {"data": {"gross": 0, "payPeriod": "2026-06"}}), "Gross pay must be above 0")
    c.eq("and posts nothing", len(r.value("read_collection", {"collection": "journal_entries"})), len(PAYROLL) + 1)
    return ids


def filed_by_clerk(r):
    """The requests as a clerk would have filed them, for the owner to decide."""
    docs = r.value("read_collection", {"collection": "leave_requests"})
    for d in docs:
        d["filedBy"] = "clerk"
    r.text("write_collection", {"collection": "leave_requests", "docs": docs})


def leave(c, r, org):
    made = [r.ok("payroll_create_leave_request_cmd",
                 {"data": {"employeeId": "e100", "leaveType": kind, "status": "Pending", "days": 2,
                           "startDate": "2026-07-01", "endDate": "2026-07-02"}})["_id"]
            for kind in ("Annual", "Sick")]
    by = lambda status: [d["_id"] for d in r.ok("payroll_get_leave_requests_by_status_cmd",
                                                {"orgId": org, "status": status})]
    c.eq("both pending", sorted(by("Pending")), sorted(made))
    # The owner enters a staff member's leave and decides it too.
    c.eq("the owner decides a request they filed for someone else",
         r.ok("payroll_update_leave_request_cmd", {"requestId": made[0], "data": {"status": "Approved"}})["status"],
         "Approved")
    filed_by_clerk(r)
    r.ok("payroll_update_leave_request_cmd", {"requestId": made[1], "data": {"status": "Rejected"}})
    c.eq("none pending", by("Pending"), [])
    c.eq("approved", by("Approved"), [made[0]])
    c.eq("rejected", by("Rejected"), [made[1]])
    return made


def work(c, r, org):
    project = r.ok("projects_create_project_cmd", {"data": {"name": "Launch", "status": "planning", "members": []}})
    pid = project["_id"]
    tasks = [r.ok("projects_create_task_cmd", {"data": {"name": n, "projectId": pid, "status": s,
                                                        "priority": "medium"}})["_id"]
             for n, s in (("Plan", "todo"), ("Build", "todo"), ("Check", "review"))]
    r.ok("projects_add_member_to_project_cmd", {"input": {"projectId": pid, "userId": "u1"}})
    c.eq("tasks of the project", sorted(t["_id"] for t in r.ok("projects_get_tasks_by_project_cmd",
                                                                 {"projectId": pid})), sorted(tasks))
    board = r.ok("projects_get_work_board_config_cmd")
    c.eq("the default task board", [col["id"] for col in board["taskColumns"]], ["todo", "in_progress", "review", "done"])
    # The Review column goes; its task moves to Done first.
    c.eq("migration", r.ok("projects_migrate_task_statuses_cmd", {"input": {"fromStatus": "review",
                                                                           "toStatus": "done"}}), {"modified": 1})
    columns = [col for col in board["taskColumns"] if col["id"] != "review"]
    columns[0] = dict(columns[0], label="Backlog")
    saved = r.ok("projects_save_work_board_config_cmd", {"data": {"taskColumns": columns,
                                                                  "projectColumns": board["projectColumns"]}})
    c.eq("board stored for the organisation", saved["orgId"], org)
    board = r.ok("projects_get_work_board_config_cmd")
    c.eq("the saved task board", [(col["id"], col["label"]) for col in board["taskColumns"]],
         [("todo", "Backlog"), ("in_progress", "In progress"), ("done", "Done")])
    statuses = {t["_id"]: t["status"] for t in r.ok("projects_get_tasks_for_current_org_cmd", {"limit": 300})}
    c.eq("no task left in the removed column", sorted(statuses.values()), ["done", "todo", "todo"])
    r.ok("projects_update_task_cmd", {"taskId": tasks[0], "data": {"status": "in_progress"}})
    c.eq("a task moved", r.ok("projects_get_task_cmd", {"taskId": tasks[0]})["status"], "in_progress")
    return pid, tasks


def run(c, root, opts):
    exe = opts["--runner"]
    with Runner(exe, root) as r:
        org = r.value("auth_register_owner", {"email": "owner@people.test", "password": "pw",
                                              "companyName": "People", "firstName": "Rudo"})["user"]["companyId"]
        ids = payroll(c, r, org)
        made = leave(c, r, org)
        pid, tasks = work(c, r, org)
        members = r.ok("payroll_get_org_members_for_hr_cmd")
        c.eq("the HR list holds the owner", [m["email"] for m in members], ["owner@people.test"])
        first = {name: r.value("read_collection", {"collection": name}) for name in COLLECTIONS}

        r.text("auth_logout")
        # Refused before the handler runs, as every command that needs a person.
        c.eq("signed out: no payroll list", r.rejection("payroll_get_records_for_current_org_cmd"), "Not signed in")
        c.eq("signed out: no task members", r.rejection("projects_get_org_members_for_tasks_cmd"), "Not signed in")

        r.value("auth_register_owner", {"email": "second@people.test", "password": "pw", "companyName": "Other"})
        for command, args in [("payroll_get_records_for_current_org_cmd", {}),
                              ("payroll_get_leave_requests_for_current_org_cmd", {}),
                              ("projects_get_tasks_for_current_org_cmd", {}),
                              ("projects_get_projects_for_current_org_cmd", {}),
                              ("projects_get_tasks_by_project_cmd", {"projectId": pid}),
                              ("payroll_get_records_by_employee_cmd", {"employeeId": "e100"})]:
            c.eq(f"{command} of the second", r.ok(command, args), [])
        for command, args in [("payroll_get_record_cmd", {"recordId": ids[100]}),
                              ("payroll_get_leave_request_cmd", {"requestId": made[0]}),
                              ("projects_get_task_cmd", {"taskId": tasks[0]}),
                              ("projects_get_project_cmd", {"projectId": pid})]:
            c.eq(f"{command} on the first's", r.ok(command, args), None)
        for command, args, error in [
                ("payroll_update_record_cmd", {"recordId": ids[100], "data": {"gross": 1}}, "Payroll record not found"),
                ("payroll_delete_record_cmd", {"recordId": ids[100]}, "Payroll record not found"),
                ("payroll_update_leave_request_cmd", {"requestId": made[0], "data": {}}, "Leave request not found"),
                ("projects_update_task_cmd", {"taskId": tasks[0], "data": {}}, "Task not found"),
                ("projects_delete_project_cmd", {"projectId": pid}, "Project not found"),
                ("payroll_get_records_by_org_cmd", {"orgId": org}, "Forbidden"),
                ("projects_get_tasks_by_org_cmd", {"orgId": org}, "Forbidden")]:
            c.eq(f"{command} on the first's", r.fail(command, args), error)
        c.eq("the second migrates nothing of the first's",
             r.ok("projects_migrate_task_statuses_cmd", {"input": ["todo", "done"]}), {"modified": 0})
        c.eq("the second reads the default board",
             [col["id"] for col in r.ok("projects_get_work_board_config_cmd")["taskColumns"]],
             ["todo", "in_progress", "review", "done"])
        c.eq("the second's raw view holds none of the first's",
             {name: r.value("read_collection", {"collection": name}) for name in COLLECTIONS},
             {name: [] for name in COLLECTIONS})
        r.text("auth_logout")
        r.text("auth_login", {"identifier": "owner@people.test", "password": "pw"})
        c.eq("the first's documents unchanged",
             {name: r.value("read_collection", {"collection": name}) for name in COLLECTIONS}, first)


if __name__ == "__main__":
    main(run, "people", __doc__)
