#include "accounting/trial_balance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/values.hpp"

namespace vk::accounting {

namespace {

struct Sums {
  double debit = 0;
  double credit = 0;
  std::optional<std::string> lineName;  // the first text accountName seen
};

struct Row {
  std::string code;
  std::string name;
  std::string type;
  Sums sums;
};

using SumsByCode = std::unordered_map<std::string, Sums>;

SumsByCode sum_lines(const json::array& entries) {
  SumsByCode sums;
  for (const auto& entry : entries) {
    const json::value* lines = json::find(entry, "lines");
    if (!lines || !lines->is_array()) continue;
    for (const auto& line : lines->get_array()) {
      Sums& s = sums[text_member(line, "accountCode").value_or(std::string())];
      s.debit += member_number(line, "debit");
      s.credit += member_number(line, "credit");
      if (!s.lineName) s.lineName = text_member(line, "accountName");
    }
  }
  return sums;
}

double row_balance(const Row& r) {
  bool debit_normal = r.type == "asset" || r.type == "expense";
  return debit_normal ? r.sums.debit - r.sums.credit : r.sums.credit - r.sums.debit;
}

bool has_activity(const Row& r) {
  return r.sums.debit > 0 || r.sums.credit > 0 || std::fabs(round_cents(row_balance(r))) > 0.001;
}

json::object row_object(const Row& r) {
  return json::object{{"code", r.code},
                      {"name", r.name},
                      {"type", r.type},
                      {"debit", round_cents(r.sums.debit)},
                      {"credit", round_cents(r.sums.credit)},
                      {"balance", round_cents(row_balance(r))}};
}

}  // namespace

json::array trial_balance_rows(const json::array& chart, const json::array& entries) {
  SumsByCode sums = sum_lines(entries);
  std::vector<Row> rows;
  rows.reserve(chart.size() + sums.size());
  std::unordered_map<std::string, bool> charted;
  for (const auto& account : chart) {
    Row r;
    r.code = text_member(account, "code").value_or(std::string());
    r.name = text_member(account, "name").value_or(r.code);
    r.type = text_member(account, "type").value_or("asset");
    auto it = sums.find(r.code);
    if (it != sums.end()) r.sums = it->second;
    charted[r.code] = true;
    rows.push_back(std::move(r));
  }
  std::vector<Row> uncharted;
  for (const auto& [code, s] : sums) {
    if (charted.count(code)) continue;
    Row r;
    r.code = code;
    r.name = s.lineName.value_or(code);
    r.type = account_type_for_code(code);
    r.sums = s;
    uncharted.push_back(std::move(r));
  }
  std::sort(uncharted.begin(), uncharted.end(), [](const Row& a, const Row& b) { return a.code < b.code; });
  // Merge the uncharted codes into the chart's code order.
  std::vector<Row> merged;
  merged.reserve(rows.size() + uncharted.size());
  std::merge(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()),
             std::make_move_iterator(uncharted.begin()), std::make_move_iterator(uncharted.end()),
             std::back_inserter(merged), [](const Row& a, const Row& b) { return a.code < b.code; });

  json::array out;
  for (const auto& r : merged)
    if (has_activity(r)) out.push_back(row_object(r));
  return out;
}

Result<json::array> get_trial_balance(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id) {
  auto chart = list_chart_of_accounts(app, session, org_id);
  if (!chart) return err(chart.error().empty() ? "Failed to load COA" : chart.error());
  auto entries = list_journal_entries(app, session, org_id, std::numeric_limits<std::uint64_t>::max());
  if (!entries) return err(entries.error().empty() ? "Failed to load journals" : entries.error());
  return trial_balance_rows(*chart, *entries);
}

}  // namespace vk::accounting
