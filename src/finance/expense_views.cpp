/*
 * Filters, sorts and totals an organisation's expenses for one page of rows. The view starts from
 * the unbounded list, drops the rows that fail a filter and sorts what is left. The page function
 * then walks that result once for the figures and ids, and takes the requested page from the same
 * list.
 */
#include "finance/expense_views.hpp"

#include <regex>

#include "finance/expenses.hpp"
#include "store/page_values.hpp"
#include "store/filters.hpp"
#include "store/local_time.hpp"
#include "store/search.hpp"

namespace vk::finance {

namespace {

// A "YYYY-MM-DD" bound as UTC midnight of the day; none for other text.
std::optional<std::int64_t> day_bound(const std::string& text) {
  // Static, so the pattern is compiled only once. It checks the shape alone: "2024-13-45" matches
  // and is left to the time parser.
  static const std::regex day(R"(^\d{4}-\d{2}-\d{2}$)");
  if (!std::regex_match(text, day)) return std::nullopt;
  return store::page_time_millis(text + "T00:00:00.000Z");
}

struct SortKey {
  double number = 0;
  std::string text;
};

}  // namespace

Result<store::OrgDocs> view_expenses(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const ExpenseView& view) {
  // No range is passed, because the view's own from and to follow a different rule and are applied
  // below.
  auto expenses = list_expenses(app, session, org_id, std::nullopt, std::nullopt);
  if (!expenses) return expenses;
  const store::Search search(view.search);
  const auto from = day_bound(view.from);
  const auto to = day_bound(view.to);
  expenses->keep_if([&](const json::value& e) {
    if (!search.empty() && !search.finds({store::page_text(json::find(e, "description")),
                                          store::page_text(json::find(e, "category"))}))
      return false;
    if (view.category != "all" && !store::member_text_equals(e, "category", view.category)) return false;
    if (view.status != "all" && !store::member_text_equals(e, "status", view.status)) return false;
    // An expense without a readable date fails either bound, but stays when neither is set.
    if (from || to) {
      const auto t = store::page_time(json::find(e, "date"));
      if (from && !(t && *t >= *from)) return false;
      if (to && !(t && *t <= *to)) return false;
    }
    return true;
  });
  // A sort key other than "date" or "amount" orders by category, and a direction other than "asc"
  // is descending.
  const bool by_text = view.sortKey != "date" && view.sortKey != "amount";
  const bool ascending = view.direction == "asc";
  expenses->sort_by_key(
      [&](const json::value& e) {
        // Only the field that the comparison will read is filled. An expense without a readable
        // date sorts as time 0.
        SortKey k;
        if (by_text) k.text = store::page_text(json::find(e, "category"));
        else if (view.sortKey == "amount") k.number = store::page_amount(json::find(e, "amount"));
        else k.number = static_cast<double>(store::page_time(json::find(e, "date")).value_or(0));
        return k;
      },
      [&](const SortKey& a, const SortKey& b) {
        // Swapping the operands, rather than negating the result, keeps equal keys unordered both
        // ways, which a stable sort needs. Descending, 8 against 5 tests 5 < 8, so 8 comes first.
        const SortKey& lo = ascending ? a : b;
        const SortKey& hi = ascending ? b : a;
        return by_text ? store::page_text_less(lo.text, hi.text) : lo.number < hi.number;
      });
  return expenses;
}

Result<json::object> expense_view_page(const store::AppState& app, const auth::SessionState& session,
                                       const std::optional<std::string>& org_id, const ExpenseView& view,
                                       store::PageAt at) {
  auto expenses = view_expenses(app, session, org_id, view);
  if (!expenses) return std::move(expenses).take_error();
  double total = 0, approved = 0, pending = 0, rejected = 0;
  std::uint64_t pending_count = 0;
  json::array ids;
  ids.reserve(expenses->size());
  for (const json::value& e : *expenses) {
    const double amount = store::page_amount(json::find(e, "amount"));
    // Counts every status, so the total can exceed the three sums below: 100 approved and 40 with
    // no status give 140.
    total += amount;
    if (store::member_text_equals(e, "status", "approved")) approved += amount;
    if (store::member_text_equals(e, "status", "pending")) {
      pending += amount;
      ++pending_count;
    }
    if (store::member_text_equals(e, "status", "rejected")) rejected += amount;
    ids.emplace_back(store::page_text(json::find(e, "_id")));
  }
  json::object out = store::page_of(*expenses, at);
  out["totalAmount"] = total;
  out["approvedAmount"] = approved;
  out["pendingAmount"] = pending;
  out["rejectedAmount"] = rejected;
  out["pendingCount"] = pending_count;
  out["ids"] = std::move(ids);
  return out;
}

}  // namespace vk::finance
