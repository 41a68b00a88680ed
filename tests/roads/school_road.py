#!/usr/bin/env python3
"""A school's year through the headless runner, and a second organisation
that sees none of it.

Usage: school_road.py --runner PATH/TO/varkona-cmd

The school saves its settings, fills its primary classes from the starter
templates, enrols learners (each with a new student number), and takes fees
at the cashier: a payment of this term, one of the same term a year ago, a
refund and a transport fee. The balances count only this year's term, the
refund's receipt shows the lower paid figure, and the dashboard's takings
count the refund against the term. A second owner on the same computer then
sees no class, student, balance or payment of the first.
"""
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, compact, main, num

OTHER_ORG = "Cannot access another organization"


def pay(r, student, amount, kind="sale", type_id="tuition-fees", name="Tuition fees"):
    return r.ok("finance_create_cashier_transaction_cmd", {"data": {
        "type": kind, "amount": amount, "paymentTypeId": type_id, "paymentType": name, "studentId": student["_id"],
        "studentName": student["firstName"] + " " + student["lastName"], "studentNumber": student["studentNumber"],
        "className": student.get("className", ""), "currency": "USD"}})


def figures(tx):
    return tuple(num(tx[k]) for k in ("termFeesTotal", "termFeesPaid", "termFeesRemaining"))


def run(c, root, opts):
    with Runner(opts["--runner"], root) as r:
        org = r.value("auth_register_owner", {"email": "head@hill.test", "password": "pw",
                                              "companyName": "Hill School", "firstName": "Rudo"})["user"]["companyId"]

        # ---- settings
        saved = r.ok("school_update_settings_cmd", {"input": {
            "enabledLevels": ["primary", "high_school", "primary", "Tertiary"], "defaultLevel": "high_school",
            "institutionName": "  Hill Academy ", "orgId": "someone-else"}})
        c.eq("settings saved", (saved["enabledLevels"], saved["defaultLevel"], saved["institutionName"], saved["orgId"]),
             (["primary", "high_school"], "high_school", "Hill Academy", org))
        c.eq("settings read back", r.ok("school_get_settings_cmd", {"orgId": None}), saved)

        # ---- classes from the starter templates
        c.eq("primary starter classes", r.text("school_create_classes_from_templates_cmd", {"educationLevel": "primary"}),
             '{"success":true,"data":{"created":7}}')
        c.eq("filled once", r.ok("school_create_classes_from_templates_cmd", {"educationLevel": "primary"}),
             {"created": 0})
        classes = r.ok("school_get_classes_cmd", {"filters": {"educationLevel": "primary"}})
        c.eq("classes by name", [(k["name"], num(k["feesPerTerm"])) for k in classes][:3],
             [("Grade 1 Blue", "350.0"), ("Grade 2 Blue", "380.0"), ("Grade 3 Blue", "400.0")])
        grade1, grade2 = classes[0], classes[1]

        # ---- students, each with a new number
        students = [r.ok("school_create_student_cmd", {"input": {
            "firstName": first, "lastName": last, "classId": cls["_id"], "guardianName": "Parent " + last}})
            for first, last, cls in (("Tariro", "Moyo", grade1), ("Farai", "Banda", grade1), ("Nyasha", "Dube", grade2))]
        numbers = [s["studentNumber"] for s in students]
        c.true("student numbers are in the school's form",
               all(re.fullmatch(r"ST\d{2}[1-9]\d{3}[A-HJ-NP-Z]", n) for n in numbers), str(numbers))
        c.eq("each enrolment gets a number of its own", len(set(numbers)), 3)
        c.eq("students take their class's name and level", [(s["className"], s["educationLevel"]) for s in students],
             [("Grade 1 Blue", "primary"), ("Grade 1 Blue", "primary"), ("Grade 2 Blue", "primary")])
        c.eq("listed by last name", [s["lastName"] for s in r.ok("school_get_students_cmd", {"filters": None})],
             ["Banda", "Dube", "Moyo"])
        tariro, farai = students[0], students[1]

        # ---- fees at the cashier
        first = pay(r, tariro, 200)
        term_id = first["schoolTermId"]
        c.eq("a school fee carries its term figures", (first["isSchoolPayment"], figures(first)),
             (True, ("350.0", "200.0", "150.0")))
        # The same term a year ago: a payment taken then, as the register holds it.
        last_year = pay(r, tariro, 120)
        year = int(term_id[:4])
        txs = r.value("read_collection", {"collection": "cashier_transactions"})
        for tx in txs:
            if tx["_id"] == last_year["_id"]:
                tx["schoolTermId"] = f"{year - 1}{term_id[4:]}"
                tx["schoolTermLabel"] = tx["schoolTermLabel"].replace(str(year), str(year - 1))
                tx["createdAt"] = f"{year - 1}{tx['createdAt'][4:]}"
        c.eq("last year's payment stored",
             r.text("write_collection", {"collection": "cashier_transactions", "docs": txs}), "null")
        balance = r.ok("school_get_student_term_fee_balance_cmd", {"studentId": tariro["_id"]})
        c.eq("only this year's term counts", (num(balance["paidThisTerm"]), num(balance["remainingBalance"]),
                                              balance["percentPaid"], balance["termId"]), ("200.0", "150.0", 57, term_id))
        refund = pay(r, tariro, 50, kind="refund")
        c.eq("the refund's receipt shows the lower paid figure", figures(refund), ("350.0", "150.0", "200.0"))
        bus = pay(r, farai, 40, type_id="transport", name="Transport")
        c.eq("transport is a school payment that does not count toward term fees",
             (bus["isSchoolPayment"], figures(bus)), (True, ("350.0", "0.0", "350.0")))
        r.ok("finance_create_cashier_transaction_cmd", {"data": {"type": "sale", "amount": 15, "description": "Pens"}})

        rows = {s["lastName"]: s["feeBalance"] for s in r.ok("school_get_students_with_balances_cmd", {"filters": None})}
        c.eq("balances", {k: (num(v["paidThisTerm"]), num(v["remainingBalance"])) for k, v in rows.items()},
             {"Banda": ("0.0", "350.0"), "Dube": ("0.0", "380.0"), "Moyo": ("150.0", "200.0")})
        c.eq("receipt fee information", r.ok("school_get_receipt_fee_info_cmd", {"studentId": tariro["_id"]}),
             {"schoolTermId": term_id, "schoolTermLabel": first["schoolTermLabel"], "termFeesPaid": 150.0,
              "termFeesRemaining": 200.0, "termFeesTotal": 350.0})
        snapshot = r.value("school_build_fee_snapshot_cmd", {"input": {
            "orgId": org, "studentId": tariro["_id"], "additionalPayment": 50, "excludeTxId": refund["_id"]}})
        c.eq("the bare snapshot", (num(snapshot["termFeesPaid"]), snapshot["balance"]["studentNumber"]),
             ("250.0", tariro["studentNumber"]))

        stats = r.ok("school_get_dashboard_stats_cmd", {"orgId": None})
        c.eq("dashboard", compact(stats),
             '{"activeStudents":3,"byLevel":[{"classes":7,"level":"primary","students":3},'
             '{"classes":0,"level":"high_school","students":0}],"classCount":7,'
             '"enabledLevels":["primary","high_school"],"feesThisMonth":190.0,"institutionName":"Hill Academy",'
             '"schoolPayments":4,"totalStudents":3}')

        # ---- a second organisation on the same computer
        other = r.value("auth_register_owner", {"email": "head@other.test", "password": "pw",
                                                "companyName": "Other School"})["user"]["companyId"]
        c.true("a second organisation", other != org)
        c.eq("no classes", r.ok("school_get_classes_cmd"), [])
        c.eq("no students", r.ok("school_get_students_with_balances_cmd"), [])
        c.eq("no balance of the first's student",
             r.fail("school_get_student_term_fee_balance_cmd", {"studentId": tariro["_id"]}), "Student not found")
        c.eq("no snapshot of the first's student", r.text("school_build_fee_snapshot_cmd", {"input": {
            "orgId": other, "studentId": tariro["_id"]}}), "null")
        c.eq("the first's organisation refused", r.rejection("school_build_fee_snapshot_cmd", {"input": {
            "orgId": org, "studentId": tariro["_id"]}}), OTHER_ORG)
        c.eq("the first's dashboard refused", r.fail("school_get_dashboard_stats_cmd", {"orgId": org}), OTHER_ORG)
        theirs = r.ok("school_get_dashboard_stats_cmd")
        c.eq("an empty dashboard", (theirs["totalStudents"], theirs["schoolPayments"], theirs["institutionName"]),
             (0, 0, None))
        c.eq("the first's class cannot be changed",
             r.fail("school_update_class_cmd", {"classId": grade1["_id"], "input": {"feesPerTerm": 1}}),
             "Class not found")
        c.eq("the first's student cannot be removed",
             r.fail("school_delete_student_cmd", {"studentId": tariro["_id"]}), "Student not found")


if __name__ == "__main__":
    main(run, "school", __doc__)
