#include "accounting/trial_balance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/org.hpp"
#include "accounting/values.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"

namespace vk::accounting {

namespace {

struct Sums {
  double debit = 0;
  double credit = 0;
  std::optional<std::string> lineName;  // the first text accountName seen
  const json::value* named_by = nullptr;  // the entry lineName came from
};

struct Row {
  std::string code;
  std::string name;
  std::string type;
  Sums sums;
};

using SumsByCode = std::unordered_map<std::string, Sums>;

// Sums the lines of the entries that `counts`. A code is named by the first
// text accountName in the entry listed first (`listed_before(a, b)`: entry a
// comes before entry b), the stored order deciding between equals.
template <class Counts, class ListedBefore>
SumsByCode sum_lines_by(const json::array& entries, Counts counts, ListedBefore listed_before) {
  SumsByCode sums;
  for (const auto& entry : entries) {
    if (!counts(entry)) continue;
    const json::value* lines = json::find(entry, "lines");
    if (!lines || !lines->is_array()) continue;
    for (const auto& line : lines->get_array()) {
      Sums& s = sums[text_member(line, "accountCode").value_or(std::string())];
      s.debit += member_number(line, "debit");
      s.credit += member_number(line, "credit");
      if (s.named_by == &entry) continue;
      if (s.named_by && !listed_before(entry, *s.named_by)) continue;
      if (auto name = text_member(line, "accountName")) {
        s.lineName = std::move(name);
        s.named_by = &entry;
      }
    }
  }
  return sums;
}

// In the order given: the first text accountName seen names the code.
SumsByCode sum_lines(const json::array& entries) {
  return sum_lines_by(entries, [](const json::value&) { return true; },
                      [](const json::value&, const json::value&) { return false; });
}

// The journal's listed order: latest `postedAt` text first, an entry without
// one counting as the empty text.
std::string_view posted_at(const json::value& entry) {
  const auto* t = json::find_string(entry, "postedAt");
  return t ? std::string_view(*t) : std::string_view();
}

// The organisation's posted entries summed where they stand, each code named
// as the listed journal names it: no sorted copy of the whole journal.
SumsByCode sum_posted_lines(const json::array& journal, std::string_view org_id) {
  return sum_lines_by(
      journal,
      [&](const json::value& e) {
        return store::doc_in_org(e, org_id) && store::member_text_equals(e, "status", "posted");
      },
      [](const json::value& a, const json::value& b) { return posted_at(a) > posted_at(b); });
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

json::array rows_from_sums(const json::array& chart, SumsByCode sums) {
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

}  // namespace

json::array trial_balance_rows(const json::array& chart, const json::array& entries) {
  return rows_from_sums(chart, sum_lines(entries));
}

Result<json::array> get_trial_balance(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id) {
  // One session look-up, one read of the chart (its seeding's) and one of
  // the journal, looked at in place: the sums need no sorted copy of it.
  auto org = accounting_org(app, session, org_id);
  if (!org) return err(org.error().empty() ? "Failed to load COA" : org.error());
  auto chart = seeded_chart(app, org->org);
  if (!chart) return err(chart.error().empty() ? "Failed to load COA" : chart.error());
  auto journal = store::read_docs_shared(app, kJournalCollection);
  if (!journal) return err(journal.error().empty() ? "Failed to load journals" : journal.error());
  return rows_from_sums(*chart, sum_posted_lines(**journal, org->org));
}

}  // namespace vk::accounting
