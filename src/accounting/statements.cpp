/*
 * Turns trial-balance rows into an income statement and a balance sheet in one pass. Rows are
 * sorted by their type into four running sums, and revenue and expense rows are also copied out as
 * statement lines. The rows themselves are then moved into the result, so they must not be read
 * after that.
 */
#include "accounting/statements.hpp"

#include "accounting/trial_balance.hpp"
#include "accounting/values.hpp"

namespace vk::accounting {

json::object statements_from_trial_balance(json::array rows) {
  double assets = 0, liabilities = 0, revenue = 0, expenses = 0;
  json::array lines;
  for (const auto& row : rows) {
    // A row with no type, or one outside the four handled here, adds to no sum, but it still
    // appears in the returned trial balance.
    std::string type = text_member(row, "type").value_or(std::string());
    double balance = member_number(row, "balance");
    if (type == "asset") {
      assets += balance;
    } else if (type == "liability") {
      liabilities += balance;
    } else if (type == "revenue" || type == "expense") {
      lines.push_back(json::object{{"code", text_member(row, "code").value_or(std::string())},
                                   {"name", text_member(row, "name").value_or(std::string())},
                                   {"amount", balance},
                                   {"section", type}});
      (type == "revenue" ? revenue : expenses) += balance;
    }
  }
  // Net income rounds the difference of the raw sums, not of the rounded ones. Revenue 1000 and
  // expenses 400 give 600; assets 500 and liabilities 200 give equity 300.
  json::object income{{"revenue", round_cents(revenue)},
                      {"expenses", round_cents(expenses)},
                      {"payroll", 0.0},
                      {"netIncome", round_cents(revenue - expenses)},
                      {"lines", std::move(lines)}};
  json::object balance{{"assets", round_cents(assets)},
                       {"liabilities", round_cents(liabilities)},
                       {"equity", round_cents(assets - liabilities)},
                       {"lines", json::array()}};
  return json::object{{"basis", "hybrid"},
                      {"incomeStatement", std::move(income)},
                      {"balanceSheet", std::move(balance)},
                      {"trialBalance", std::move(rows)}};
}

Result<json::object> get_financial_statements(const store::AppState& app, const auth::SessionState& session,
                                              const std::optional<std::string>& org_id) {
  auto rows = get_trial_balance(app, session, org_id);
  if (!rows) return err(rows.error().empty() ? "Failed trial balance" : rows.error());
  return statements_from_trial_balance(std::move(rows).value());
}

}  // namespace vk::accounting
