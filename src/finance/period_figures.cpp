/*
 * Turns stored invoices, expenses, sales orders and cashier transactions into revenue, expense and
 * net figures for one window or many. read_period_sources loads the four collections; period_books
 * then walks each of them once, adds a counted document to the windows that hold its time, and
 * derives the totals when all the sums are in. payroll_employer_nssa is a separate pass over the
 * payroll expenses, and its result is not part of totalExpenses.
 */
#include "finance/period_figures.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

#include "accounting/record_postings.hpp"
#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/records.hpp"
#include "store/docs.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

store::OrgDocs docs_or_none(const store::AppState& app, const char* collection, std::string_view org_id) {
  auto docs = store::view_org_docs(app, collection, org_id);
  return docs ? std::move(docs).value() : store::OrgDocs();
}

}  // namespace

PeriodSources read_period_sources(const store::AppState& app, std::string_view org_id) {
  PeriodSources s;
  s.invoices = docs_or_none(app, kInvoices, org_id);
  s.expenses = docs_or_none(app, kExpenses, org_id);
  s.posOrders = docs_or_none(app, kPosOrders, org_id);
  s.cashierTransactions = docs_or_none(app, kCashierTransactions, org_id);
  return s;
}

namespace {

// Adds to every window that holds the time; a document without a time
// (none) is inside every window. Each window's sums run in stored order.
template <class Add>
void add_in_windows(const std::vector<Window>& windows, std::optional<std::int64_t> t, Add add) {
  // Windows may overlap, so the search does not stop at the first match.
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (!t || windows[i].contains(*t)) add(i);
}

}  // namespace

std::vector<PeriodBooks> period_books(const PeriodSources& s, const std::vector<Window>& windows) {
  // books[i] belongs to windows[i]; the sums below keep the same index.
  std::vector<PeriodBooks> books(windows.size());
  // Windows without bounds (all time) hold every document: no date is read.
  bool dated = false;
  for (const Window& w : windows) dated = dated || w.start || w.end;
  // With one bounded window in the list, times are read for all of them; without any, the empty
  // time makes add_in_windows count the document everywhere.
  const auto when = [dated](auto time_of) -> std::optional<std::int64_t> {
    return dated ? std::optional<std::int64_t>(time_of()) : std::nullopt;
  };
  // A paid invoice is booked at its creation time: one created in March and paid in April is March
  // revenue.
  for (const auto& invoice : s.invoices)
    if (member_is_one_of(invoice, "status", {"paid"})) {
      const double total = accounting::member_number(invoice, "total");
      add_in_windows(windows, when([&] { return dated_time(invoice, "createdAt"); }),
                     [&](std::size_t i) { books[i].invoiceRevenue += total; });
    }
  for (const auto& order : s.posOrders)
    if (member_is_one_of(order, "status", {"completed"})) {
      const double total = accounting::json_as_f64(json::find(order, "total"));
      add_in_windows(windows, when([&] { return std::optional<std::int64_t>(completed_order_time(order)); }),
                     [&](std::size_t i) {
        ++books[i].posOrders;
        books[i].posRevenue += total;
      });
    }
  // The till's money, each at its absolute amount (number or numeric text),
  // summed apart: sales and deposits in, refunds out of the takings, and
  // withdrawals (money spent from the drawer) among the expenses, as the
  // ledger posts them.
  std::vector<double> in(windows.size(), 0.0), out(windows.size(), 0.0), spent(windows.size(), 0.0);
  for (const auto& tx : s.cashierTransactions) {
    // The pointer picks the sum that receives the amount; a transaction of any other type, or of
    // none, is left out.
    std::vector<double>* sum = member_is_one_of(tx, "type", {"sale", "deposit"}) ? &in
                               : member_is_one_of(tx, "type", {"refund"})        ? &out
                               : member_is_one_of(tx, "type", {"withdrawal"})    ? &spent
                                                                                 : nullptr;
    if (!sum) continue;
    const double amount = std::fabs(accounting::json_as_f64(json::find(tx, "amount")));
    add_in_windows(windows, when([&] { return dated_time(tx, "createdAt"); }),
                   [&](std::size_t i) { (*sum)[i] += amount; });
  }
  // One clock reading serves all expenses, so they are placed against the same moment.
  const std::int64_t now = store::now_millis();
  for (const auto& expense : s.expenses)
    if (member_is_one_of(expense, "status", {"approved", "pending"})) {
      const double amount = accounting::member_number(expense, "amount");
      add_in_windows(windows, when([&] { return expense_time(expense, now); }),
                     [&](std::size_t i) { books[i].totalExpenses += amount; });
    }
  for (std::size_t i = 0; i < books.size(); ++i) {
    PeriodBooks& b = books[i];
    // Takings of 500 and refunds of 40 give 460; a window with more refunds than takings goes
    // negative and lowers totalRevenue.
    b.cashierRevenue = in[i] - out[i];
    b.cashierWithdrawals = spent[i];
    b.totalRevenue = b.invoiceRevenue + b.posRevenue + b.cashierRevenue;
    // totalExpenses holds only the expense documents up to here, so the withdrawals must join
    // before the net is taken. Revenue of 1760, expenses of 700 and withdrawals of 60 give 760
    // spent and a net of 1000.
    b.totalExpenses += b.cashierWithdrawals;
    b.netIncome = b.totalRevenue - b.totalExpenses;
  }
  return books;
}

PeriodBooks period_books(const PeriodSources& s, const Window& window) {
  return period_books(s, std::vector<Window>{window}).front();
}

double payroll_employer_nssa(const store::OrgDocs& expenses, const json::array& payroll_records, const Window& window) {
  // The map points into payroll_records rather than copying it, and emplace keeps the first record
  // when two share an id.
  std::unordered_map<std::string, const json::value*> records;
  for (const auto& r : payroll_records)
    if (auto id = store::doc_id(r)) records.emplace(*id, &r);
  double sum = 0;
  for (const auto& expense : expenses) {
    // The statuses are the ones period_books counts, so no extra is added for an expense that is
    // missing from its totals.
    if (!member_is_one_of(expense, "sourceType", {"payroll"}) || !member_is_one_of(expense, "status", {"approved", "pending"}) ||
        !expense_in_window(expense, window))
      continue;
    const auto* source = json::find_string(expense, "sourceId");
    // An expense without a sourceId, or whose record is not found, adds nothing.
    auto it = source ? records.find(std::string(*source)) : records.end();
    if (it == records.end()) continue;
    // An accrual of 1045 against an expense of 1000 adds 45; one of 980 adds nothing, so it cannot
    // reduce what other records contributed.
    double extra = accounting::payroll_accrual_amount(*it->second) - accounting::member_number(expense, "amount");
    if (extra > 0) sum += extra;
  }
  return sum;
}

}  // namespace vk::finance
