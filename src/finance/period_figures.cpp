#include "finance/period_figures.hpp"

#include <string>
#include <unordered_map>

#include "accounting/record_postings.hpp"
#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/records.hpp"
#include "store/docs.hpp"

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

double paid_invoice_revenue(const store::OrgDocs& invoices, const Window& window) {
  double sum = 0;
  for (const auto& invoice : invoices)
    if (member_is_one_of(invoice, "status", {"paid"}) && dated_inside(invoice, "createdAt", window))
      sum += accounting::member_number(invoice, "total");
  return sum;
}

PosFigures completed_pos_figures(const store::OrgDocs& orders, const Window& window) {
  PosFigures f;
  for (const auto& order : orders) {
    if (!completed_pos_order_in_window(order, window)) continue;
    ++f.orders;
    f.revenue += accounting::json_as_f64(json::find(order, "total"));
  }
  return f;
}

double counted_expenses(const store::OrgDocs& expenses, const Window& window) {
  double sum = 0;
  for (const auto& expense : expenses)
    if (member_is_one_of(expense, "status", {"approved", "pending"}) && expense_in_window(expense, window))
      sum += accounting::member_number(expense, "amount");
  return sum;
}

PeriodBooks period_books(const PeriodSources& s, const Window& window) {
  PeriodBooks b;
  b.invoiceRevenue = paid_invoice_revenue(s.invoices, window);
  PosFigures pos = completed_pos_figures(s.posOrders, window);
  b.posRevenue = pos.revenue;
  b.posOrders = pos.orders;
  b.cashierRevenue = cashier_net_revenue(s.cashierTransactions, window);
  b.totalRevenue = b.invoiceRevenue + b.posRevenue + b.cashierRevenue;
  b.totalExpenses = counted_expenses(s.expenses, window);
  b.netIncome = b.totalRevenue - b.totalExpenses;
  return b;
}

double payroll_employer_nssa(const store::OrgDocs& expenses, const json::array& payroll_records, const Window& window) {
  std::unordered_map<std::string, const json::value*> records;
  for (const auto& r : payroll_records)
    if (auto id = store::doc_id(r)) records.emplace(*id, &r);
  double sum = 0;
  for (const auto& expense : expenses) {
    if (!member_is_one_of(expense, "sourceType", {"payroll"}) || !member_is_one_of(expense, "status", {"approved", "pending"}) ||
        !expense_in_window(expense, window))
      continue;
    const auto* source = json::find_string(expense, "sourceId");
    auto it = source ? records.find(std::string(*source)) : records.end();
    if (it == records.end()) continue;
    double extra = accounting::payroll_accrual_amount(*it->second) - accounting::member_number(expense, "amount");
    if (extra > 0) sum += extra;
  }
  return sum;
}

}  // namespace vk::finance
