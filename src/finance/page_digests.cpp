/*
 * Boils the invoice and expense lists down to counts, category sums and a few recent rows, or
 * returns both lists whole for a report. The lists come from list_invoices and list_expenses, so
 * they arrive newest first and already checked for organisation and range. The dashboard uses them
 * as they come, while both report functions go through range_lists, which narrows them again.
 * Reading expenses also runs the payroll mirror, so these calls can write.
 */
#include "finance/page_digests.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "finance/expenses.hpp"
#include "finance/invoices.hpp"
#include "store/page_values.hpp"
#include "store/filters.hpp"
#include "store/local_time.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"

namespace vk::finance {

namespace {

// Limits the category slices as well as the recent rows.
constexpr std::uint64_t kShown = 5;

// The first few documents, as the page's `slice(0, n)`.
json::value first_rows(const store::OrgDocs& docs, std::uint64_t n) {
  // An empty list is answered directly, so the page gets an empty array and never a null.
  if (docs.empty()) return json::array();
  return std::move(store::page_of(docs, {0, n})["rows"]);
}

std::uint64_t count_status(const store::OrgDocs& docs, std::initializer_list<std::string_view> statuses) {
  std::uint64_t n = 0;
  for (const json::value& d : docs)
    for (auto s : statuses)
      if (store::member_text_equals(d, "status", s)) {
        // Stops at the first match, so a document counts once however many statuses are asked for.
        ++n;
        break;
      }
  return n;
}

// The map holds each name's position in sums, which keeps categories in the order first met. Rent
// 100, Food 40 and Rent 20 become Rent 120 and Food 40.
json::array top_categories(const store::OrgDocs& expenses, std::size_t n) {
  std::vector<std::pair<std::string, double>> sums;
  std::unordered_map<std::string, std::size_t> at;
  for (const json::value& e : expenses) {
    const auto* c = json::find_string(e, "category");
    // Missing, empty and non-text categories are added together with any category really named
    // "Other".
    std::string key = c && !c->empty() ? std::string(*c) : "Other";
    // The size before the insert is the position a new entry will take. The map copies the key, so
    // it can be moved into sums afterwards.
    auto [it, fresh] = at.try_emplace(key, sums.size());
    if (fresh) sums.emplace_back(std::move(key), 0.0);
    sums[it->second].second += store::page_amount(json::find(e, "amount"));
  }
  // Stable, so categories with equal sums stay in the order first met. The cut to n has to wait
  // for this sort.
  std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return b.second < a.second; });
  json::array out;
  for (std::size_t i = 0; i < sums.size() && i < n; ++i) {
    json::object slice;
    slice["name"] = sums[i].first;
    slice["value"] = sums[i].second;
    out.emplace_back(std::move(slice));
  }
  return out;
}

// Keeps the documents the report's range holds (see ReportRange).
void keep_in_range(store::OrgDocs& docs, const ReportRange& range) {
  // Without a readable start nothing is dropped here, even if an end is given.
  const auto start = range.start ? store::page_time_millis(*range.start) : std::nullopt;
  if (!start) return;
  // The end counts only for a custom range, and an unreadable one leaves the range open.
  const auto end = range.custom && range.end ? store::page_time_millis(*range.end) : std::nullopt;
  docs.keep_if([&](const json::value& d) {
    // createdAt is preferred to date, and a document with no readable time is dropped once a start
    // is set.
    const auto t = store::page_time(store::first_set(d, "createdAt", "date"));
    return t && *t >= *start && (!end || *t <= *end);
  });
}

struct RangeLists {
  store::OrgDocs invoices;
  store::OrgDocs expenses;
};

Result<RangeLists> range_lists(const store::AppState& app, const auth::SessionState& session,
                               const std::optional<std::string>& org_id, const ReportRange& range) {
  auto invoices = list_invoices(app, session, org_id, range.start, range.end);
  if (!invoices) return std::move(invoices).take_error();
  auto expenses = list_expenses(app, session, org_id, range.start, range.end);
  if (!expenses) return std::move(expenses).take_error();
  // The invoice list stretches its end to the close of the day, and this second pass cuts at the
  // exact moment. With a custom end of 10:00, an invoice created at 15:00 that day passes the
  // first and is dropped here.
  keep_in_range(*invoices, range);
  keep_in_range(*expenses, range);
  return RangeLists{std::move(invoices).value(), std::move(expenses).value()};
}

}  // namespace

Result<json::object> dashboard_digest(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id,
                                      const std::optional<std::string>& start, const std::optional<std::string>& end) {
  auto invoices = list_invoices(app, session, org_id, start, end);
  if (!invoices) return std::move(invoices).take_error();
  auto expenses = list_expenses(app, session, org_id, start, end);
  if (!expenses) return std::move(expenses).take_error();
  json::object out;
  out["categories"] = top_categories(*expenses, kShown);
  // Counted over the whole list, not just the recent rows shown.
  out["pendingExpenses"] = count_status(*expenses, {"pending"});
  out["recentInvoices"] = first_rows(*invoices, kShown);
  out["recentExpenses"] = first_rows(*expenses, kShown);
  return out;
}

Result<json::object> report_digest(const store::AppState& app, const auth::SessionState& session,
                                   const std::optional<std::string>& org_id, const ReportRange& range) {
  auto lists = range_lists(app, session, org_id, range);
  if (!lists) return std::move(lists).take_error();
  json::object out;
  out["invoiceCount"] = lists->invoices.size();
  out["paidInvoices"] = count_status(lists->invoices, {"paid"});
  // Overdue invoices count as pending too: two sent and one overdue give 3 pending and 1 overdue,
  // so the two figures must not be added.
  out["pendingInvoices"] = count_status(lists->invoices, {"sent", "overdue"});
  out["overdueInvoices"] = count_status(lists->invoices, {"overdue"});
  out["expenseCount"] = lists->expenses.size();
  out["approvedExpenses"] = count_status(lists->expenses, {"approved"});
  out["recentInvoices"] = first_rows(lists->invoices, kShown);
  out["recentExpenses"] = first_rows(lists->expenses, kShown);
  return out;
}

Result<json::object> report_rows(const store::AppState& app, const auth::SessionState& session,
                                 const std::optional<std::string>& org_id, const ReportRange& range) {
  auto lists = range_lists(app, session, org_id, range);
  if (!lists) return std::move(lists).take_error();
  json::object out;
  // Copied, because the lists end with this call while the answer lives on.
  out["invoices"] = lists->invoices.copy();
  out["expenses"] = lists->expenses.copy();
  return out;
}

}  // namespace vk::finance
