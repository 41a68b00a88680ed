#!/usr/bin/env python3
"""The dashboard's people, finance and marketing figures over documents the
people and projects commands wrote themselves.

Usage: people_figures_road.py --runner PATH/TO/varkona-cmd

An owner runs payroll for two workers, files leave (one approved, one still
pending), opens a campaign project with interview and training tasks, and
the analytics commands count them as worked out by hand below. Each payroll
record reaches the expenses once, also after the dashboard's finance summary
has mirrored the payroll again. A second organisation's figures hold none of
the first's.
"""
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main
from analytics_road import money, progress

# gross: employer cost, as the payroll rules give them
PAYROLL = {1500: 1531.5, 1800: 1831.5}


def people(r):
    for gross in PAYROLL:
        r.ok("payroll_create_record_cmd", {"data": {"employeeId": f"e{gross}", "employeeName": f"Worker {gross}",
                                                    "payPeriod": "2026-06", "payrollCountry": "ZW",
                                                    "currency": "USD", "gross": gross}})
    leave = [r.ok("payroll_create_leave_request_cmd", {"data": {"employeeId": "e1500", "leaveType": kind,
                                                                 "status": "Pending", "days": 1}})["_id"]
             for kind in ("Annual", "Sick")]
    # filed by a clerk, decided by the owner
    docs = r.value("read_collection", {"collection": "leave_requests"})
    for d in docs:
        d["filedBy"] = "clerk"
    r.text("write_collection", {"collection": "leave_requests", "docs": docs})
    r.ok("payroll_update_leave_request_cmd", {"requestId": leave[0], "data": {"status": "Approved"}})
    campaign = r.ok("projects_create_project_cmd", {"data": {"name": "Spring Campaign", "status": "active"}})
    r.ok("projects_create_project_cmd", {"data": {"name": "Warehouse move", "status": "planning"}})
    for name in ("Interview a welder", "Safety TRAINING", "Interview and training day", "Stock count"):
        r.ok("projects_create_task_cmd", {"data": {"name": name, "projectId": campaign["_id"], "status": "todo"}})


def hr(members, hires, interviews, training, approved):
    return {"activities": {"interviewsProgress": progress(interviews, 30), "interviewsScheduled": str(interviews),
                           "leavesApproved": str(approved), "leavesProgress": progress(approved, 100),
                           "trainingProgress": progress(training, 60), "trainingSessions": str(training)},
            "employees": {"employees": str(members), "employeesProgress": progress(members, 200),
                          "newHires": str(hires), "newHiresProgress": progress(hires, 10)}}


def run(c, root, opts):
    with Runner(opts["--runner"], root) as r:
        r.value("auth_register_owner", {"email": "owner@crew.test", "password": "pw",
                                        "companyName": "Crew", "firstName": "Tariro"})
        people(r)
        # The owner is the one member, dated by the sign-up just made, so a
        # new hire. "Interview and training day" counts in both activities;
        # one leave request of the two was approved.
        c.eq("people", r.ok("analytics_get_hr_analytics_cmd"), hr(1, 1, 2, 2, 1))

        r.ok("finance_get_financial_summary_cmd", {"input": {}})
        payroll = [e for e in r.value("read_collection", {"collection": "expenses"}) if e.get("sourceType") == "payroll"]
        c.eq("one approved expense of the gross a record", sorted((e["amount"], e["status"]) for e in payroll),
             [(1500, "approved"), (1800, "approved")])
        accruals = [e for e in r.value("read_collection", {"collection": "journal_entries"})
                    if e.get("sourceRef", "").startswith("payroll:accrued:")]
        c.eq("one accrual of the employer cost a record", sorted(e["lines"][0]["debit"] for e in accruals),
             sorted(PAYROLL.values()))
        spent = float(sum(PAYROLL))
        finance = r.ok("analytics_get_finance_analytics_cmd")
        c.eq("the payroll is the approved spending", (finance["expenses"]["expenses"], finance["revenue"]["profit"]),
             (money(spent), money(-spent)))
        c.eq("the overview's expenses", r.ok("analytics_get_overview_analytics_cmd")["expenses"], spent)
        campaign = r.ok("analytics_get_marketing_analytics_cmd")
        c.eq("the campaign project", (campaign["affiliate"]["mediumCampaigns"], campaign["campaign"]["activeCampaigns"]),
             ("1", "1"))

        r.value("auth_register_owner", {"email": "other@crew.test", "password": "pw", "companyName": "Others"})
        c.eq("the second's people", r.ok("analytics_get_hr_analytics_cmd"), hr(1, 1, 0, 0, 0))
        c.eq("the second's spending", r.ok("analytics_get_finance_analytics_cmd")["expenses"]["expenses"], "0.00")


if __name__ == "__main__":
    main(run, "people figures", __doc__.splitlines()[2])
