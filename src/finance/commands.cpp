// The finance_* commands: each binds `app`, `session`, then its own
// arguments in order, calls one service and replies in the envelope.
#include "auth/command_states.hpp"
#include "bridge/paging.hpp"
#include "bridge/call.hpp"
#include "bridge/records.hpp"
#include "finance/budget_reports.hpp"
#include "finance/budgets.hpp"
#include "finance/cashier.hpp"
#include "finance/cashier_view.hpp"
#include "finance/daily_cash.hpp"
#include "finance/expense_views.hpp"
#include "finance/expenses.hpp"
#include "finance/invoices.hpp"
#include "finance/page_digests.hpp"
#include "finance/payment_views.hpp"
#include "finance/payments.hpp"
#include "finance/receivable_views.hpp"
#include "finance/pending_expenses.hpp"
#include "finance/settings.hpp"
#include "finance/summary.hpp"
#include "finance/trends.hpp"

namespace vk::finance {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

namespace {

// Each quoted name is the key its handler is registered under, so changing one also means changing
// whoever calls it. The handlers keep no state: they capture nothing and take all they need from
// the call.
void register_invoices(bridge::Registry& r) {
  r.add("finance_create_invoice_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_invoice(s.app, s.session, data)));
  });
  // No organisation is bound here; the service gets the session and the invoice id and has to
  // settle from those whether the invoice may be read.
  r.add("finance_get_invoice_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("invoiceId");
    c.reply(envelope(get_invoice(s.app, s.session, id)));
  });
  r.add("finance_get_invoices_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    // A call without a range gets a default-built one, so the service is called in the same way
    // with or without dates.
    auto range = c.opt_record<bridge::DateRangeInput>("range").value_or(bridge::DateRangeInput{});
    c.reply(envelope(list_invoices(s.app, s.session, org, range.startDate, range.endDate)));
  });
  r.add("finance_update_invoice_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("invoiceId");
    auto data = c.value("data");
    c.reply(envelope(update_invoice(s.app, s.session, id, data)));
  });
  r.add("finance_delete_invoice_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("invoiceId");
    c.reply(envelope(delete_invoice(s.app, s.session, id)));
  });
}

// Payments are listed in two ways, by invoice and by organisation. The first needs an invoice id,
// while the second takes an optional organisation, and neither takes a date range or a page.
void register_payments(bridge::Registry& r) {
  r.add("finance_create_payment_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_payment(s.app, s.session, data)));
  });
  r.add("finance_update_payment_cmd", [](Call& c) {
    auto s = bind_states(c);
    // The id and the new content are separate arguments, and the service receives both; nothing
    // here compares the id with one inside `data`.
    auto id = c.text("paymentId");
    auto data = c.value("data");
    c.reply(envelope(update_payment(s.app, s.session, id, data)));
  });
  r.add("finance_get_payments_by_invoice_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("invoiceId");
    c.reply(envelope(list_payments_for_invoice(s.app, s.session, id)));
  });
  r.add("finance_get_payments_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(list_payments(s.app, s.session, org)));
  });
}

// Budgets have the usual create, list, update and delete, plus a status change of their own and
// two reports, variance and analytics, that go to the budget report services.
void register_budgets(bridge::Registry& r) {
  r.add("finance_create_budget_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_budget(s.app, s.session, data)));
  });
  r.add("finance_get_budgets_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(list_budgets(s.app, s.session, org)));
  });
  r.add("finance_update_budget_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("budgetId");
    auto data = c.value("data");
    c.reply(envelope(update_budget(s.app, s.session, id, data)));
  });
  r.add("finance_delete_budget_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("budgetId");
    c.reply(envelope(delete_budget(s.app, s.session, id)));
  });
  r.add("finance_update_budget_status_cmd", [](Call& c) {
    auto s = bind_states(c);
    // This record is asked for with `record`, not `opt_record`, so no default stands in for it: a
    // status change has no meaningful empty form. Approval details travel in the same record as
    // the id and the status.
    auto input = c.record<bridge::UpdateBudgetStatusInput>("input");
    c.reply(envelope(update_budget_status(s.app, s.session, input.budgetId, input.status, input.approvedBy)));
  });
  r.add("finance_get_budget_variance_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(budget_variance(s.app, s.session, org)));
  });
  r.add("finance_get_budget_analytics_cmd", [](Call& c) {
    auto s = bind_states(c);
    // The organisation sits inside the optional `input` here, not in an `orgId` argument of its
    // own as in the variance command. A caller that sends it beside `input` would have it ignored.
    auto input = c.opt_record<bridge::BudgetAnalyticsInput>("input").value_or(bridge::BudgetAnalyticsInput{});
    c.reply(envelope(budget_analytics(s.app, s.session, input.orgId, input.period)));
  });
}

// Expenses are listed by date range or by status, through two separate services; a caller that
// wants both at once uses the expense view commands further down.
void register_expenses(bridge::Registry& r) {
  r.add("finance_create_expense_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_expense(s.app, s.session, data)));
  });
  r.add("finance_update_expense_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("expenseId");
    auto data = c.value("data");
    c.reply(envelope(update_expense(s.app, s.session, id, data)));
  });
  r.add("finance_delete_expense_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("expenseId");
    c.reply(envelope(delete_expense(s.app, s.session, id)));
  });
  r.add("finance_get_expenses_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    auto range = c.opt_record<bridge::DateRangeInput>("range").value_or(bridge::DateRangeInput{});
    c.reply(envelope(list_expenses(s.app, s.session, org, range.startDate, range.endDate)));
  });
  r.add("finance_get_expenses_by_status_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    // Status is bound as required text, unlike the optional organisation before it, and is passed
    // on without a check against known values.
    auto status = c.text("status");
    c.reply(envelope(list_expenses_by_status(s.app, s.session, org, status)));
  });
}

// The three reading commands differ in what they return: the plain and filtered lists give the
// transactions themselves, the view gives figures with one page of rows, and the daily summary
// goes to its own service.
void register_cashier(bridge::Registry& r) {
  r.add("finance_create_cashier_transaction_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_cashier_transaction(s.app, s.session, data)));
  });
  r.add("finance_get_cashier_transactions_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Only the organisation is set, so the cashier, date and limit filters stay empty and the
    // reply holds every transaction of that organisation.
    CashierFilters filters;
    filters.orgId = c.opt_text("orgId");
    c.reply(envelope(list_cashier_transactions(s.app, s.session, filters)));
  });
  r.add("finance_get_cashier_transactions_filtered_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto input = c.opt_record<bridge::CashierTransactionFiltersInput>("filters")
                     .value_or(bridge::CashierTransactionFiltersInput{});
    // The fields are filled by position and must follow the order in CashierFilters. The first
    // four share one type there, so swapping two of them, say the start and end dates, would still
    // compile and quietly filter wrongly.
    CashierFilters filters{input.orgId, input.cashierId, input.startDate, input.endDate, input.limit};
    c.reply(envelope(list_cashier_transactions(s.app, s.session, filters)));
  });
  // The register's figures over the transactions in view, and one page of them.
  r.add("finance_get_cashier_view_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    // The fallbacks repeat the defaults of CashierView: "all" switches a filter off and an empty
    // search matches everything. Absent `from` or `to` leaves that side of the range open, and
    // without `schoolOnly` the reply has no `collected`.
    CashierView view;
    view.search = c.opt_text("search").value_or("");
    view.type = c.opt_text("type").value_or("all");
    view.category = c.opt_text("category").value_or("all");
    view.paymentType = c.opt_text("paymentType").value_or("all");
    view.from = c.opt_number("from");
    view.to = c.opt_number("to");
    view.schoolOnly = c.opt_bool("schoolOnly").value_or(false);
    const store::PageAt paging = bridge::page_at(c);
    view.at = paging;
    c.reply(envelope(cashier_view_page(s.app, s.session, org, view)));
  });
  r.add("finance_get_daily_cash_summary_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    // An absent date is passed on as absent, which leaves the choice of day to daily_cash_summary.
    auto date = c.opt_text("date");
    c.reply(envelope(daily_cash_summary(s.app, s.session, org, date)));
  });
}

// Settings and the two period reports share this group. The settings commands take the
// organisation as a separate argument, while the summary and the trends read it from their `input`
// record.
void register_reports(bridge::Registry& r) {
  r.add("finance_get_finance_settings_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(get_finance_settings(s.app, s.session, org)));
  });
  r.add("finance_update_finance_settings_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    auto settings = c.value("settings");
    c.reply(envelope(update_finance_settings(s.app, s.session, org, settings)));
  });
  r.add("finance_get_financial_summary_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto input = c.opt_record<bridge::FinancialSummaryInput>("input").value_or(bridge::FinancialSummaryInput{});
    c.reply(envelope(financial_summary(s.app, s.session, input.orgId, input.startDate, input.endDate)));
  });
  r.add("finance_get_finance_monthly_trends_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Without an `input` the record's own defaults decide how many months are asked for; no number
    // is set here.
    auto input = c.opt_record<bridge::MonthlyTrendsInput>("input").value_or(bridge::MonthlyTrendsInput{});
    c.reply(envelope(monthly_trends(s.app, s.session, input.orgId, input.months)));
  });
}

// Both expense view commands build their view here, so the paged list and the full rows select and
// order alike. A call that sends just the status "pending" gets every category, no search, empty
// date texts, and the sort key "date" in direction "desc".
ExpenseView expense_view_of(Call& c) {
  auto in = c.opt_record<bridge::ExpenseViewInput>("view").value_or(bridge::ExpenseViewInput{});
  ExpenseView v;
  v.search = in.search.value_or("");
  v.category = in.category.value_or("all");
  v.status = in.status.value_or("all");
  v.from = in.from.value_or("");
  v.to = in.to.value_or("");
  v.sortKey = in.sortKey.value_or("date");
  v.direction = in.direction.value_or("desc");
  return v;
}

// The report digest and the report rows both read their range here, which keeps the figures and
// the rows on the same period. The result is filled by position, so the start date must stay ahead
// of the end date.
ReportRange report_range_of(Call& c) {
  auto in = c.opt_record<bridge::ReportRangeInput>("range").value_or(bridge::ReportRangeInput{});
  return ReportRange{in.startDate, in.endDate, in.custom};
}

// The pages' views: figures over every record and the few rows shown.
void register_page_views(bridge::Registry& r) {
  r.add("finance_get_expense_view_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    auto view = expense_view_of(c);
    // Paging is read from the call itself and not from the `view` record, so a caller can turn
    // pages while sending the same view.
    const store::PageAt paging = bridge::page_at(c);
    c.reply(envelope(expense_view_page(s.app, s.session, org, view, paging)));
  });
  // The same selection as the view command but without paging, for a caller that needs the
  // matching rows together and not one page of them.
  r.add("finance_get_expense_view_rows_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    auto view = expense_view_of(c);
    c.reply(envelope(view_expenses(s.app, s.session, org, view)));
  });
  r.add("finance_get_dashboard_digest_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    // The dashboard takes a plain date range, whereas the report commands below use a range record
    // that also carries `custom`.
    auto range = c.opt_record<bridge::DateRangeInput>("range").value_or(bridge::DateRangeInput{});
    c.reply(envelope(dashboard_digest(s.app, s.session, org, range.startDate, range.endDate)));
  });
  r.add("finance_get_report_digest_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    auto range = report_range_of(c);
    c.reply(envelope(report_digest(s.app, s.session, org, range)));
  });
  r.add("finance_get_report_rows_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    auto range = report_range_of(c);
    c.reply(envelope(report_rows(s.app, s.session, org, range)));
  });
}

// The Payments and Receivables tabs: figures over every record and one page
// of the filtered list.
void register_payment_views(bridge::Registry& r) {
  r.add("finance_get_payments_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    // Missing filters become "all" or an empty search, so a bare call asks for an unfiltered page.
    // Payments can be narrowed by method as well as by status.
    PaymentQuery query;
    query.status = c.opt_text("status").value_or("all");
    query.method = c.opt_text("method").value_or("all");
    query.search = c.opt_text("search").value_or("");
    const store::PageAt paging = bridge::page_at(c);
    query.at = paging;
    c.reply(envelope(payments_page(s.app, s.session, org, query)));
  });
  // The invoices to choose from come with no filter and no paging arguments; the service gets the
  // organisation alone.
  r.add("finance_get_payment_invoice_choices_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(payment_invoice_choices(s.app, s.session, org)));
  });
  r.add("finance_get_receivables_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    // Receivables take a status and a search but no method, and use a query type of their own, so
    // a filter added to the payments query does not reach this one.
    ReceivableQuery query;
    query.status = c.opt_text("status").value_or("all");
    query.search = c.opt_text("search").value_or("");
    const store::PageAt paging = bridge::page_at(c);
    query.at = paging;
    c.reply(envelope(receivables_page(s.app, s.session, org, query)));
  });
}

// The expenses awaiting approval, paged, for the audit page.
void register_pending_expenses(bridge::Registry& r) {
  r.add("finance_get_pending_expenses_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    const store::PageAt paging = bridge::page_at(c);
    c.reply(envelope(pending_expenses_page(s.app, s.session, org, paging)));
  });
}

}  // namespace

// The groups above are local to this source, so this is the way the rest of the program reaches
// them. A new group has no effect until it is called here. The command names differ between the
// groups, so none of them depends on running before another.
void register_commands(bridge::Registry& r) {
  register_invoices(r);
  register_payments(r);
  register_budgets(r);
  register_expenses(r);
  register_cashier(r);
  register_reports(r);
  register_page_views(r);
  register_payment_views(r);
  register_pending_expenses(r);
}

}  // namespace vk::finance
