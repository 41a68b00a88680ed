#!/usr/bin/env python3
"""The dashboard's and the reports page's figures through the headless runner.

Usage: analytics_road.py --runner PATH/TO/varkona-cmd

Two organisations on one computer. The first sells at the till (two sales
completed today, one left pending), bills (one invoice paid by transfer, one
sent, one overdue), spends (travel approved, marketing pending), runs payroll
and keeps stock and contacts; last month it had a paid invoice, a sale and
an approved expense. The second has a sale, an invoice and an item of its
own. Every figure of every analytics command is checked against the sums
worked out by hand below, for each organisation, and the commands write
nothing.
"""
import calendar
import json
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from runner import Runner, main

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def text(value):
    """The back end's text of a generic value: keys in byte order, no blanks."""
    return json.dumps(value, sort_keys=True, separators=(",", ":"), ensure_ascii=False)


def iso(t):
    return time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(t))


def last_month_day(now):
    g = time.gmtime(now)
    year, month = (g.tm_year, g.tm_mon - 1) if g.tm_mon > 1 else (g.tm_year - 1, 12)
    return calendar.timegm((year, month, 10, 12, 0, 0)), (year, month)


def trend_labels(now, n):
    g = time.gmtime(now)
    out = []
    for back in range(n - 1, -1, -1):
        running = g.tm_year * 12 + g.tm_mon - 1 - back
        out.append(f"{MONTHS[running % 12]} {running // 12 % 100:02d}")
    return out


def money(x):
    return f"{x:.2f}"


def progress(x, goal):
    # Halves away from zero; the figures here never sit on a half.
    return max(0, min(100, int(x / goal * 100 + 0.5)))


def append_docs(r, collection, docs):
    """Adds documents to a collection with the owner's raw write (no command of
    this build stores them)."""
    stored = r.value("read_collection", {"collection": collection})
    r.text("write_collection", {"collection": collection, "docs": stored + docs})


def sell(r, items, lines, total, method):
    order = r.ok("pos_create_order_cmd", {"data": {
        "items": [{"itemId": items[name]["_id"], "name": name, "price": price, "quantity": qty}
                  for name, price, qty in lines], "total": total, "paymentMethod": method}})
    r.ok("pos_complete_order_cmd", {"input": {"orderId": order["_id"], "method": method}})
    return order


def first_organisation(r, org, now):
    items = {name: r.ok("inventory_create_item_cmd", {"data": dict(name=name, sku=name[:3].upper(), **extra)})
             for name, extra in [("Tea", {"quantity": 20, "price": 2.5}),
                                 ("Bun", {"quantity": 8, "price": 1, "reorderLevel": 10}),
                                 ("Jam", {"quantity": 0, "price": 4}),
                                 ("Rice", {"quantity": 40, "price": 9})]}
    sell(r, items, [("Tea", 2.5, 4), ("Bun", 1, 3)], 13, "cash")      # Tea 20 -> 16, Bun 8 -> 5 (low)
    sell(r, items, [("Tea", 2.5, 2)], 5, "card")                      # Tea 16 -> 14
    r.ok("pos_create_order_cmd", {"data": {"items": [{"itemId": items["Rice"]["_id"], "name": "Rice",
                                                      "price": 9, "quantity": 1}], "total": 9}})  # stays pending

    paid = r.ok("finance_create_invoice_cmd", {"data": {"customerName": "Acme", "total": 500, "status": "sent"}})
    r.ok("finance_create_payment_cmd", {"data": {"invoiceId": paid["_id"], "amount": 500,
                                                 "method": "bank_transfer", "status": "completed"}})
    r.ok("finance_create_invoice_cmd", {"data": {"customerName": "Bolt", "total": 200, "status": "sent"}})
    r.ok("finance_create_invoice_cmd", {"data": {"customerName": "Cole", "total": 150, "status": "overdue"}})

    travel = r.ok("finance_create_expense_cmd", {"data": {"category": "Travel", "amount": 120, "status": "pending"}})
    r.ok("finance_update_expense_cmd", {"expenseId": travel["_id"], "data": {"status": "approved"}})
    r.ok("finance_create_expense_cmd", {"data": {"category": "Marketing", "amount": 80, "status": "pending"}})

    # A payroll run through its own command: it mirrors an approved expense
    # of its gross.
    r.ok("payroll_create_record_cmd", {"data": {"gross": 1000, "employeeName": "Tendai",
                                                "payPeriod": iso(now)[:7]}})
    # Contacts, tasks, projects and a new member are other modules'
    # documents; they are stored as those modules store them.
    append_docs(r, "contacts", [{"_id": "c1", "orgId": org, "name": "Rudo", "deals": [{"title": "Fit-out"}]},
                                {"_id": "c2", "orgId": org, "name": "Farai", "deals": []},
                                {"_id": "c3", "orgId": org, "name": "Nyasha"}])
    append_docs(r, "tasks", [{"_id": "t1", "orgId": org, "name": "Interview a cashier"},
                             {"_id": "t2", "orgId": org, "name": "Till TRAINING"}])
    append_docs(r, "projects", [{"_id": "p1", "orgId": org, "name": "Winter campaign", "status": "active"}])
    append_docs(r, "users", [{"_id": "u2", "orgId": org, "firstName": "Chipo", "createdAt": iso(now - 5 * 86400)}])

    # Last month.
    then, _ = last_month_day(now)
    append_docs(r, "invoices", [{"_id": "old-inv", "orgId": org, "status": "paid", "total": 120,
                                 "createdAt": iso(then)}])
    append_docs(r, "pos_orders", [{"_id": "old-sale", "orgId": org, "status": "completed", "total": 40,
                                   "paymentMethod": "ecocash", "completedAt": iso(then),
                                   "items": [{"name": "Cake", "price": 20, "quantity": 2}]}])
    append_docs(r, "expenses", [{"_id": "old-exp", "orgId": org, "status": "approved", "amount": 70,
                                 "category": "Advertising", "date": iso(then)}])

    # The dashboard's finance summary mirrors the payroll again: no second
    # expense.
    r.ok("finance_get_financial_summary_cmd", {"input": {}})


def check_first(c, r, now):
    # Hand sums. Paid invoices: 500 (today) + 120 (last month). Completed
    # sales: 13 + 5 (today) + 40 (last month); orders 4 with the pending one.
    # Approved expenses: travel 120, payroll 1000, last month 70; pending 80.
    # Payments: the transfer 500 and the two till payments 13 and 5.
    # The books as finance counts them: approved and pending expenses (1270).
    revenue, pos, approved, counted = 620.0, 58.0, 1190.0, 1270.0
    c.eq("overview", r.text("analytics_get_overview_analytics_cmd"), '{"success":true,"data":' + text({
        "cashierRevenue": 0.0, "customers": 0, "expenses": approved, "income": 518.0, "inventoryLowStock": 2,
        "inventoryOutOfStock": 1, "inventoryTotalItems": 4, "netIncome": revenue + pos - counted, "orders": 4,
        "ordersThisMonth": 3, "posRevenue": pos, "posRevenueThisMonth": 18.0, "revenue": revenue,
        "sales": revenue + pos, "totalExpenses": counted, "totalRevenue": revenue + pos}) + "}")
    c.eq("inventory and sales", r.ok("analytics_get_inventory_and_pos_analytics_cmd"), {
        "inventory": {"inStock": "3", "inventoryProgress": 4, "lowStock": "1", "lowStockProgress": 25,
                      "outOfStock": "1", "totalItems": "4"},
        "pos": {"ordersThisMonth": "2", "ordersToday": "2", "posOrdersProgress": 3,
                "posRevenueProgress": progress(pos, 1000), "revenue": money(pos), "revenueThisMonth": "18.00",
                "revenueToday": "18.00", "totalOrders": "3"}})
    profit = revenue + pos - counted
    c.eq("finance", r.ok("analytics_get_finance_analytics_cmd"), {
        "expenses": {"expenses": money(approved), "expensesProgress": progress(approved, 50000), "invoicesPaid": "2",
                     "invoicesProgress": 1, "paymentsProgress": progress(350, 20000), "pendingPayments": "350.00"},
        "refunds": {"invoicesPaid": "2", "invoicesProgress": 1},
        "revenue": {"cashierRevenue": "0.00", "invoiceRevenue": money(revenue), "overdueInvoices": "1",
                    "pendingExpenses": "1", "posRevenue": money(pos), "profit": money(profit), "profitProgress": 0,
                    "revenueProgress": progress(revenue + pos, 100000), "totalExpenses": money(counted),
                    "totalRevenue": money(revenue + pos)}})
    # New hires: Chipo of five days ago and the owner, dated by the sign-up; no leave approved.
    c.eq("people", r.ok("analytics_get_hr_analytics_cmd"), {
        "activities": {"interviewsProgress": 3, "interviewsScheduled": "1", "leavesApproved": "0",
                       "leavesProgress": 0, "trainingProgress": 2, "trainingSessions": "1"},
        "employees": {"employees": "2", "employeesProgress": 1, "newHires": "2", "newHiresProgress": 20}})
    # Advertising spend: the pending marketing 80 and last month's 70.
    c.eq("marketing", r.ok("analytics_get_marketing_analytics_cmd"), {
        "affiliate": {"affiliateLeads": "1", "affiliateProgress": 0, "campaignsProgress": 0, "mediumCampaigns": "1",
                      "referralsProgress": 1, "websiteReferrals": "3"},
        "campaign": {"activeCampaigns": "1", "activeCampaignsProgress": 5, "adSpend": "150.00",
                     "adSpendProgress": 5, "leadsGenerated": "3", "leadsProgress": 0},
        "engagement": {"emailOpens": "810720", "emailProgress": 81, "landingPageProgress": 53,
                       "landingPageVisits": "26640", "socialEngagement": "235632", "socialProgress": 79}})

    # Reports. The 7 days hold today's figures only; so do the 30 days when
    # last month's 10th lies before their first day.
    labels = trend_labels(now, 6)
    month = {"cashierRevenue": 0.0, "expenses": 1200.0, "financeRevenue": 500.0, "posRevenue": 18.0}  # travel, payroll, pending marketing
    before = {"cashierRevenue": 0.0, "expenses": 70.0, "financeRevenue": 120.0, "posRevenue": 40.0}
    zero = {"cashierRevenue": 0.0, "expenses": 0.0, "financeRevenue": 0.0, "posRevenue": 0.0}
    six = [dict(zero, label=l) for l in labels[:4]] + [dict(before, label=labels[4]), dict(month, label=labels[5])]
    today = {"cashierRevenue": 0.0, "expenses": 1200.0, "financeRevenue": 500.0, "inventoryItems": 4, "lowStock": 1,
             "netIncome": 18.0 + 500.0 - 1200.0, "outOfStock": 1, "posOrders": 2, "posRevenue": 18.0,
             "totalRevenue": 518.0}
    mix = [{"amount": 13.0, "count": 1, "method": "cash"}, {"amount": 5.0, "count": 1, "method": "card"}]
    products = [{"name": "Tea", "quantity": 6, "revenue": 15.0}, {"name": "Bun", "quantity": 3, "revenue": 3.0}]
    c.eq("reports, 7 days", r.text("analytics_get_reports_page_data_cmd", {"input": {"range": "7d"}}),
         '{"success":true,"data":' + text({"paymentMix": mix, "range": "7d", "summary": today,
                                           "topProducts": products, "trend": six}) + "}")
    then, _ = last_month_day(now)
    if then < (int(now) // 86400 - 29) * 86400:
        c.eq("reports, 30 days", r.ok("analytics_get_reports_page_data_cmd"),
             {"paymentMix": mix, "range": "30d", "summary": today, "topProducts": products, "trend": six})
    year = r.ok("analytics_get_reports_page_data_cmd", {"input": {"range": "12m"}})
    c.eq("reports, 12 months: summary", year["summary"], dict(
        today, expenses=1270.0, financeRevenue=620.0, posOrders=3, posRevenue=58.0,
        netIncome=58.0 + 620.0 - 1270.0, totalRevenue=678.0))
    c.eq("reports, 12 months: products", year["topProducts"],
         [{"name": "Cake", "quantity": 2, "revenue": 40.0}] + products)
    c.eq("reports, 12 months: mix", year["paymentMix"], [{"amount": 40.0, "count": 1, "method": "ecocash"}] + mix)
    c.eq("reports, 12 months: trend", year["trend"],
         [dict(zero, label=l) for l in trend_labels(now, 12)[:10]] + six[4:])
    c.eq("reports, 3 months: trend", r.ok("analytics_get_reports_page_data_cmd", {"input": {"range": "90d"}})["trend"],
         [dict(zero, label=trend_labels(now, 3)[0])] + six[4:])


def run(c, root, opts):
    now = time.time()
    with Runner(opts["--runner"], root) as r:
        org = r.value("auth_register_owner", {"email": "owner@figures.test", "password": "pw",
                                              "companyName": "Figures", "firstName": "Ada"})["user"]["companyId"]
        first_organisation(r, org, now)

        # The second organisation on the same computer.
        other = r.value("auth_register_owner", {"email": "other@figures.test", "password": "pw",
                                                "companyName": "Others", "firstName": "Bo"})["user"]["companyId"]
        c.true("a second organisation", other != org)
        items = {"Soap": r.ok("inventory_create_item_cmd", {"data": {"name": "Soap", "sku": "S", "quantity": 2}})}
        sell(r, items, [("Soap", 50, 1)], 50, "cash")
        r.ok("finance_create_invoice_cmd", {"data": {"customerName": "Zed", "total": 999, "status": "paid"}})
        c.eq("the second's overview", r.ok("analytics_get_overview_analytics_cmd"), {
            "cashierRevenue": 0.0, "customers": 0, "expenses": 0.0, "income": 50.0, "inventoryLowStock": 1,
            "inventoryOutOfStock": 0, "inventoryTotalItems": 1, "netIncome": 1049.0, "orders": 1, "ordersThisMonth": 1,
            "posRevenue": 50.0, "posRevenueThisMonth": 50.0, "revenue": 999.0, "sales": 1049.0, "totalExpenses": 0.0,
            "totalRevenue": 1049.0})
        for command in ("overview", "inventory_and_pos", "finance", "hr", "marketing"):
            c.eq(f"{command}: another organisation refused",
                 r.text(f"analytics_get_{command}_analytics_cmd", {"input": {"orgId": org}}),
                 '{"success":false,"error":"Cannot access another organization"}')

        r.text("auth_login", {"identifier": "owner@figures.test", "password": "pw"})
        files = root.db_bytes()
        check_first(c, r, now)
        c.eq("the figures wrote nothing", root.db_bytes() == files, True)


if __name__ == "__main__":
    main(run, "analytics", __doc__.splitlines()[2])
