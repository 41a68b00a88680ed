/*
 * Computes the money figures of one organisation in a fixed order: resolve the organisation, check
 * the dates, mirror payroll into expenses, then read the sources. period_books works out revenue,
 * expenses and net income for the window, while sum_where and count_where take balances and counts
 * by status alone. Unreadable payments or payroll records show as 0 in their own figure instead of
 * failing the summary.
 */
#include "finance/summary.hpp"

#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/expenses.hpp"
#include "finance/org.hpp"
#include "finance/period_figures.hpp"
#include "finance/records.hpp"
#include "store/docs.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

// One date alone is ignored and the current month is used. Both ends are set on each path, which
// financial_summary relies on when it dereferences them for "period".
Result<Window> summary_period(const std::optional<std::string>& start_date,
                              const std::optional<std::string>& end_date) {
  std::int64_t now = store::now_millis();
  if (start_date && end_date) {
    auto start = store::parse_time_bound(*start_date);
    if (!start) return std::move(start).take_error();
    auto end = store::parse_time_bound(*end_date);
    if (!end) return std::move(end).take_error();
    return Window{start->value_or(0), end_of_day(end->value_or(now))};
  }
  YearMonth ym = year_month_of(now);
  auto [start, end] = month_window_millis(ym.year, ym.month);
  return Window{start, end};
}

// No window is applied, so an invoice sent long before the period still counts in what is owed.
double sum_where(const store::OrgDocs& docs, std::initializer_list<std::string_view> statuses, const char* amount_key) {
  double sum = 0;
  for (const auto& doc : docs)
    if (member_is_one_of(doc, "status", statuses)) sum += accounting::member_number(doc, amount_key);
  return sum;
}

std::uint64_t count_where(const store::OrgDocs& docs, std::string_view status) {
  std::uint64_t n = 0;
  for (const auto& doc : docs)
    if (member_is_one_of(doc, "status", {status})) ++n;
  return n;
}

}  // namespace

Result<json::object> financial_summary(const store::AppState& app, const auth::SessionState& session,
                                       const std::optional<std::string>& org_id,
                                       const std::optional<std::string>& start_date,
                                       const std::optional<std::string>& end_date) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  auto checked = summary_period(start_date, end_date);
  if (!checked) return std::move(checked).take_error();
  const Window period = *checked;
  // Has to run before read_period_sources; otherwise payroll expenses added by this call would be
  // missing from the figures.
  sync_payroll_expenses_reporting(app, org->org);
  PeriodSources s = read_period_sources(app, org->org);
  // Payables are the payments still waiting to go out; expenses, pending
  // or approved, are counted in the expenses, not here.
  auto payments = store::view_org_docs(app, kPayments, org->org);

  const PeriodBooks books = period_books(s, period);
  auto payroll_records = store::list_org_docs(app, kPayrollRecords, org->org);
  double employer_nssa = payroll_records ? payroll_employer_nssa(s.expenses, *payroll_records, period) : 0.0;

  // An overdue invoice shows in two figures: with invoices of 200 "sent", 50 "overdue" and 300
  // "paid", accountsReceivable is 250 and overdueInvoices is 1.
  return json::object{
      {"invoiceRevenue", books.invoiceRevenue},
      {"posRevenue", books.posRevenue},
      {"cashierRevenue", books.cashierRevenue},
      {"totalRevenue", books.totalRevenue},
      {"totalExpenses", books.totalExpenses},
      {"netIncome", books.netIncome},
      {"payrollEmployerNssa", employer_nssa},
      {"accountsReceivable", sum_where(s.invoices, {"sent", "overdue"}, "total")},
      {"accountsPayable", payments ? sum_where(*payments, {"pending"}, "amount") : 0.0},
      {"overdueInvoices", count_where(s.invoices, "overdue")},
      {"pendingExpenses", count_where(s.expenses, "pending")},
      {"posOrders", books.posOrders},
      {"period", json::object{{"start", store::iso_from_millis(*period.start)},
                              {"end", store::iso_from_millis(*period.end)}}},
  };
}

}  // namespace vk::finance
