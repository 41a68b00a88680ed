#!/usr/bin/env python3
"""One organisation's books through the headless runner, and a second
organisation that can neither see nor change them.

Usage: books_road.py --runner PATH/TO/varkona-cmd

An invoice is issued and paid by bank transfer, an expense approved, the
till takes two sales and a refund, a payroll record arrives; then the trial
balance (debits equal credits), the statements drawn from it, a
reconciliation with a cash surplus and a bank shortage and one with a cash
shortage, backfills that post nothing twice, the financial summary, the
monthly trends and the day's cash. A second owner on the same computer then
tries every list and change on the first one's documents.
"""
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, compact, main, num

EMPTY = '{"success":true,"data":[]}'
SOURCES = ("invoices", "payments", "expenses", "budgets", "cashier_transactions", "journal_entries",
           "finance_settings", "accounting_settings", "chart_of_accounts")


def balances(c, r, what):
    """ "code=balance ..." of the trial balance, after checking that it balances."""
    rows = r.ok("accounting_get_trial_balance_cmd")
    debits = round(sum(row["debit"] for row in rows), 2)
    credits = round(sum(row["credit"] for row in rows), 2)
    c.eq(f"{what}: debits equal credits", debits, credits)
    return " ".join(f"{row['code']}={num(row['balance'])}" for row in rows)


def journal(r):
    return r.ok("accounting_get_journal_entries_cmd", {"limit": 500})


def record_the_month(c, r, org):
    invoice = r.ok("finance_create_invoice_cmd", {"data": {"customerName": "Acme", "total": 500, "status": "sent"}})
    payment = r.ok("finance_create_payment_cmd", {"data": {"invoiceId": invoice["_id"], "amount": 500,
                                                            "method": "bank_transfer", "status": "completed"}})
    expense = r.ok("finance_create_expense_cmd", {"data": {"category": "Travel", "amount": 120, "status": "pending"}})
    r.ok("finance_update_expense_cmd", {"expenseId": expense["_id"], "data": {"status": "approved"}})
    till = [r.ok("finance_create_cashier_transaction_cmd", {"data": tx})
            for tx in ({"type": "sale", "amount": 80}, {"type": "sale", "amount": 20},
                       {"type": "refund", "amount": 15, "description": "Damaged"})]
    c.eq("invoice settled by its payment", r.ok("finance_get_invoice_cmd", {"invoiceId": invoice["_id"]})["status"],
         "paid")
    c.eq("payments of the invoice", [p["_id"] for p in r.ok("finance_get_payments_by_invoice_cmd",
                                                             {"invoiceId": invoice["_id"]})], [payment["_id"]])
    refs = {"invoice:issued:" + invoice["invoiceId"], "payment:completed:" + payment["_id"],
            "expense:approved:" + expense["_id"], "cashier:sale:" + till[0]["_id"], "cashier:sale:" + till[1]["_id"],
            "cashier:refund:" + till[2]["_id"]}
    c.eq("one entry per event", sorted(e["sourceRef"] for e in journal(r)), sorted(refs))

    # A payroll accrual: its direct entry point (what the payroll module calls
    # after storing a record) has no command, and there is no payroll module
    # yet. The record is stored with the owner's raw collection write instead;
    # the backfill then posts its accrual and the summary mirrors its expense,
    # the same two paths the entry point takes.
    month = time.strftime("%Y-%m", time.gmtime())
    record = {"_id": "pr1", "orgId": org, "gross": 1000, "net": 800, "employeeName": "Tendai", "payPeriod": month}
    c.eq("payroll record stored", r.text("write_collection", {"collection": "payroll_records", "docs": [record]}),
         "null")
    c.eq("first backfill", r.ok("accounting_backfill_cmd"), {"posted": 7})
    c.eq("the backfill added only the accrual", sorted(e["sourceRef"] for e in journal(r)),
         sorted(refs | {"payroll:accrued:pr1"}))
    return invoice, payment, expense


def run(c, root, opts):
    exe = opts["--runner"]
    with Runner(exe, root) as r:
        org = r.value("auth_register_owner", {"email": "owner@books.test", "password": "pw", "companyName": "Books",
                                              "firstName": "Ada"})["user"]["companyId"]
        invoice, payment, expense = record_the_month(c, r, org)

        # ---- the trial balance and the statements drawn from it
        c.eq("trial balance", balances(c, r, "month"),
             "1000=85.0 1010=500.0 1100=0.0 2000=120.0 2100=1000.0 4000=500.0 4100=85.0 5000=120.0 5100=1000.0")
        statements = r.ok("accounting_get_statements_cmd", {"range": {"startDate": "2000-01-01T00:00:00.000Z"}})
        income = statements["incomeStatement"]
        c.eq("income statement", [num(income[k]) for k in ("revenue", "expenses", "netIncome", "payroll")],
             ["585.0", "1120.0", "-535.0", "0.0"])
        c.eq("income statement lines", [(l["code"], l["section"], num(l["amount"])) for l in income["lines"]],
             [("4000", "revenue", "500.0"), ("4100", "revenue", "85.0"), ("5000", "expense", "120.0"),
              ("5100", "expense", "1000.0")])
        c.eq("balance sheet", compact(statements["balanceSheet"]),
             '{"assets":585.0,"equity":-535.0,"liabilities":1120.0,"lines":[]}')
        c.eq("statements carry the trial balance", compact(statements["trialBalance"]),
             compact(r.ok("accounting_get_trial_balance_cmd")))
        c.eq("basis", statements["basis"], "hybrid")

        # ---- reconciliations: a cash surplus with a bank shortage, then a cash shortage
        counted = r.ok("accounting_reconcile_cmd", {"orgId": org, "countedCash": 100, "countedBank": 480})
        c.eq("first reconciliation", compact(counted),
             '{"bankDiff":-20.0,"bookBank":500.0,"bookCash":85.0,"cashDiff":15.0,"countedBank":480.0,'
             '"countedCash":100.0}')
        c.eq("after the first reconciliation", balances(c, r, "first reconciliation"),
             "1000=100.0 1010=480.0 1100=0.0 2000=120.0 2100=1000.0 4000=500.0 4100=85.0 4200=15.0 5000=140.0 "
             "5100=1000.0")
        again = r.ok("accounting_reconcile_cmd", {"orgId": org, "countedCash": 90, "countedBank": 480, "notes": "Till"})
        c.eq("second reconciliation", (num(again["cashDiff"]), num(again["bankDiff"])), ("-10.0", "0.0"))
        c.eq("after the second reconciliation", balances(c, r, "second reconciliation"),
             "1000=90.0 1010=480.0 1100=0.0 2000=120.0 2100=1000.0 4000=500.0 4100=85.0 4200=15.0 5000=150.0 "
             "5100=1000.0")
        adjustments = [e for e in journal(r) if e.get("sourceType") == "reconciliation"]
        c.eq("three adjustments, each its own reference", len({e["sourceRef"] for e in adjustments}), 3)
        c.eq("other income is in the trial balance",
             [(row["name"], row["type"]) for row in r.ok("accounting_get_trial_balance_cmd") if row["code"] == "4200"],
             [("Other income", "revenue")])
        settings = r.ok("accounting_get_settings_cmd")
        c.eq("counted balances kept", (num(settings["cashOpeningBalance"]), num(settings["bankOpeningBalance"])),
             ("90.0", "480.0"))

        # ---- a backfill over everything posts nothing twice and writes nothing,
        # also after a patch that tries to give the issued invoice another id
        patched = r.ok("finance_update_invoice_cmd", {"invoiceId": invoice["_id"],
                                                      "data": {"invoiceId": "INV-NEW", "notes": "Thanks"}})
        c.eq("an issued invoice keeps its id", (patched["invoiceId"], patched["notes"]), (invoice["invoiceId"], "Thanks"))
        entries = journal(r)
        before = root.db_bytes()
        c.eq("second backfill", r.ok("accounting_backfill_cmd"), {"posted": 7})
        c.eq("journal after the second backfill", journal(r), entries)
        c.eq("files after the second backfill", root.db_bytes() == before, True)
        c.eq("every reference once", len({e["sourceRef"] for e in entries}), len(entries))

        # ---- summaries and trends
        summary = r.ok("finance_get_financial_summary_cmd")
        c.eq("financial summary", {k: num(summary[k]) for k in (
            "invoiceRevenue", "cashierRevenue", "totalRevenue", "totalExpenses", "netIncome", "accountsReceivable",
            "accountsPayable")},
             {"invoiceRevenue": "500.0", "cashierRevenue": "85.0", "totalRevenue": "585.0", "totalExpenses": "1120.0",
              "netIncome": "-535.0", "accountsReceivable": "0.0", "accountsPayable": "0.0"})
        mirrored = [e for e in r.ok("finance_get_expenses_by_org_cmd") if e.get("sourceType") == "payroll"]
        c.eq("payroll expense mirrored once", [(e["sourceRef"], num(e["amount"]), e["status"]) for e in mirrored],
             [("payroll:pr1", "1000.0", "approved")])
        r.ok("finance_get_financial_summary_cmd")
        c.eq("a second summary mirrors nothing more",
             len([e for e in r.ok("finance_get_expenses_by_org_cmd") if e.get("sourceType") == "payroll"]), 1)
        c.eq("backfill after the mirror", r.ok("accounting_backfill_cmd"), {"posted": 7})
        c.eq("journal after the mirror and backfill", journal(r), entries)
        trends = r.ok("finance_get_finance_monthly_trends_cmd", {"input": {"months": 2}})
        c.eq("trends", [(num(t["revenue"]), num(t["expenses"])) for t in trends], [("0.0", "0.0"), ("585.0", "1120.0")])
        day = r.ok("finance_get_daily_cash_summary_cmd")
        c.eq("closing cash of the day", num(day["closingBalance"]), "85.0")
        received = sum(p["amount"] for p in r.ok("finance_get_payments_by_org_cmd") if p.get("sourceType") == "cashier")
        c.eq("till payments net of the refund", received, 85.0)

        r.ok("finance_create_budget_cmd", {"data": {"category": "Travel", "amount": 300}})
        r.ok("finance_update_finance_settings_cmd", {"settings": {"defaultCurrency": "ZWG"}})
        budget = r.ok("finance_get_budgets_by_org_cmd")[0]
        first_books = snapshot(r, org)
        journal_size = len(journal(r))

    # ---- a second organisation on the same computer
    with Runner(exe, root) as r:
        other = r.value("auth_register_owner", {"email": "other@shop.test", "password": "pw",
                                                "companyName": "Other Shop"})["user"]["companyId"]
        c.true("a second organisation", other != org)
        for listing in ("finance_get_invoices_by_org_cmd", "finance_get_payments_by_org_cmd",
                        "finance_get_expenses_by_org_cmd", "finance_get_budgets_by_org_cmd",
                        "finance_get_cashier_transactions_cmd", "finance_get_budget_variance_cmd",
                        "accounting_get_trial_balance_cmd", "accounting_get_journal_entries_cmd"):
            c.eq(f"{listing} of its own", r.text(listing), EMPTY)
            refusal = "Forbidden" if listing.startswith("accounting_") else "Cannot access another organization"
            c.eq(f"{listing} of the first", r.fail(listing, {"orgId": org}), refusal)
        for command, args, error in [
                ("finance_update_invoice_cmd", {"invoiceId": invoice["_id"], "data": {"total": 1}}, "Invoice not found"),
                ("finance_delete_invoice_cmd", {"invoiceId": invoice["_id"]}, "Invoice not found"),
                ("finance_update_payment_cmd", {"paymentId": payment["_id"], "data": {"amount": 1}},
                 "Payment not found"),
                ("finance_update_expense_cmd", {"expenseId": expense["_id"], "data": {"status": "paid"}},
                 "Expense not found"),
                ("finance_delete_expense_cmd", {"expenseId": expense["_id"]}, "Expense not found"),
                ("finance_update_budget_cmd", {"budgetId": budget["_id"], "data": {"amount": 1}}, "Budget not found"),
                ("finance_delete_budget_cmd", {"budgetId": budget["_id"]}, "Budget not found"),
                ("accounting_reconcile_cmd", {"orgId": org, "countedCash": 1, "countedBank": 1}, "Forbidden"),
                ("accounting_update_settings_cmd", {"orgId": org, "patch": {"basis": "cash"}}, "Forbidden"),
                ("accounting_backfill_cmd", {"orgId": org}, "Forbidden")]:
            c.eq(f"{command} on the first's", r.fail(command, args), error)
        c.eq("the first's invoice", r.text("finance_get_invoice_cmd", {"invoiceId": invoice["_id"]}),
             '{"success":true,"data":null}')
        c.eq("own finance settings", r.ok("finance_get_finance_settings_cmd")["defaultCurrency"], "USD")
        # A payment of its own against the first one's invoice settles nothing there.
        r.ok("finance_create_payment_cmd", {"data": {"invoiceId": invoice["_id"], "amount": 1, "status": "completed"}})
        r.ok("finance_get_financial_summary_cmd")
        c.eq("its own backfill", r.ok("accounting_backfill_cmd"), {"posted": 1})
        c.eq("its own journal", len(journal(r)), 1)

    with Runner(exe, root) as r:
        r.text("auth_login", {"identifier": "owner@books.test", "password": "pw"})
        c.eq("the first organisation's documents unchanged", snapshot(r, org), first_books)
        c.eq("the first's journal", len(journal(r)), journal_size)
        c.eq("its invoice still paid", r.ok("finance_get_invoice_cmd", {"invoiceId": invoice["_id"]})["status"], "paid")
        c.eq("the second's payment not listed", all(p["orgId"] == org for p in r.ok("finance_get_payments_by_org_cmd")),
             True)
        theirs = [d for d in r.value("read_collection", {"collection": "payments"}) if d.get("orgId") == other]
        c.eq("the second's payment not in the first's raw read", len(theirs), 0)


def snapshot(r, org):
    """The organisation's documents of every finance collection, as stored."""
    return {name: [d for d in r.value("read_collection", {"collection": name}) if d.get("orgId") == org]
            for name in SOURCES}


if __name__ == "__main__":
    main(run, "books", __doc__)
