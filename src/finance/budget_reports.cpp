/*
 * Works out the variance list and the analytics totals by setting budgets against expenses. Both
 * reports start from planned_budgets, which resolves the organisation and loads its expenses and
 * counted budgets, then call budget_spent for each budget instead of relying on a stored `spent`.
 * budget_variance adds its figures to the loaded budgets, while budget_analytics only sums them.
 */
#include "finance/budget_reports.hpp"

#include "accounting/values.hpp"
#include "finance/budgets.hpp"
#include "finance/collections.hpp"
#include "finance/org.hpp"
#include "finance/records.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"

namespace vk::finance {

namespace {

// Both arrays belong to the one organisation resolved for the request.
struct Planned {
  json::array expenses;
  json::array budgets;
};

// The budgets the reports count: every one but a rejected one. A budget
// counts from the day it is drawn up, as a draft or awaiting approval too, so
// that the totals agree with the list and its charts.
Result<Planned> planned_budgets(const store::AppState& app, const auth::SessionState& session,
                                  const std::optional<std::string>& org_id) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  // The two reads fail differently: unreadable expenses become an empty array, so each budget
  // shows 0 spent, while unreadable budgets end the report with an error.
  json::array expenses = expenses_or_none(app, org->org);
  auto budgets = store::list_org_docs(app, kBudgets, org->org);
  if (!budgets) return std::move(budgets).take_error();
  json::array planned = store::filter_docs(std::move(budgets).value(),
                                           [](const json::value& b) { return !member_is_one_of(b, "status", {"rejected"}); });
  return Planned{std::move(expenses), std::move(planned)};
}

}  // namespace

Result<json::array> budget_variance(const store::AppState& app, const auth::SessionState& session,
                                    const std::optional<std::string>& org_id) {
  auto selected = planned_budgets(app, session, org_id);
  if (!selected) return std::move(selected).take_error();
  // Only the budgets are moved out; `selected->expenses` is still needed in the loop.
  json::array rows = std::move(selected->budgets);
  for (auto& budget : rows) {
    // An entry that is not an object stays in the list without the figures.
    if (!budget.is_object()) continue;
    double spent = budget_spent(selected->expenses, budget);
    double amount = accounting::member_number(budget, "amount");
    double variance = amount - spent;
    json::object& row = budget.get_object();
    row["spent"] = spent;
    row["variance"] = variance;
    // An amount of 200 with 250 spent gives a variance of -50 and -25 percent. The test also
    // avoids dividing by zero.
    row["variancePercentage"] = amount > 0 ? variance / amount * 100 : 0.0;
  }
  return rows;
}

Result<json::object> budget_analytics(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id,
                                      const std::optional<std::string>& period) {
  auto selected = planned_budgets(app, session, org_id);
  if (!selected) return std::move(selected).take_error();
  double budgeted = 0, spent_total = 0;
  std::uint64_t count = 0;
  json::object breakdown;
  for (const auto& budget : selected->budgets) {
    // The period only picks budgets; what counts as spent still follows each budget's own dates.
    if (period && !store::member_text_equals(budget, "period", *period)) continue;
    double amount = accounting::member_number(budget, "amount");
    double spent = budget_spent(selected->expenses, budget);
    budgeted += amount;
    spent_total += spent;
    ++count;
    std::string key = accounting::text_member(budget, "category").value_or("uncategorized");
    // Indexing by a new key inserts a null, which is how the next line recognises the first budget
    // of a category.
    json::value& entry = breakdown[key];
    // The zeros must be doubles, because get_double below reads a value held as a double and an
    // integer 0 would not do.
    if (!entry.is_object()) entry = json::object{{"budgeted", 0.0}, {"spent", 0.0}};
    json::object& e = entry.get_object();
    e["budgeted"] = e["budgeted"].get_double() + amount;
    e["spent"] = e["spent"].get_double() + spent;
  }
  // With 1000 budgeted and 250 spent, the variance is 750 and the utilization rate 25; with
  // nothing budgeted the rate is 0.
  return json::object{{"totalBudgeted", budgeted},
                      {"totalSpent", spent_total},
                      {"variance", budgeted - spent_total},
                      {"utilizationRate", budgeted > 0 ? spent_total / budgeted * 100 : 0.0},
                      {"categoryBreakdown", std::move(breakdown)},
                      {"budgetsCount", count}};
}

}  // namespace vk::finance
