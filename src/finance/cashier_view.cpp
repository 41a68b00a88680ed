/*
 * Works out the register page from the organisation's transactions. cashier_view_page loads them
 * through list_cashier_transactions with no cashier, date or limit filter, and cashier_view then
 * keeps those in view, takes one page and adds figures over the whole kept set. Filtering has to
 * come first, because the page, the figures and the school fee total all read the same narrowed
 * list. Nothing is stored or remembered between calls.
 */
#include "finance/cashier_view.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "finance/cashier.hpp"
#include "store/page_values.hpp"

namespace vk::finance {

namespace {

bool money_in(const json::value& tx) { return store::member_is(tx, "type", "sale") || store::member_is(tx, "type", "deposit"); }
bool outgoing(const json::value& tx) { return store::member_is(tx, "type", "refund") || store::member_is(tx, "type", "withdrawal"); }

// The texts a search looks in.
constexpr const char* kSearchedTexts[] = {"description", "reference", "studentName", "studentNumber", "paymentType",
                                          "accountCategory"};

// Signed sums per name (an empty name is "Other"), the five largest by size.
json::array breakdown(const store::OrgDocs& view, const char* key) {
  // Outgoing amounts are subtracted under their name: a sale of 80 and a refund of 30 in one
  // category leave 50.
  store::KeyedSums sums;
  for (const auto& tx : view) {
    std::string name = store::page_text(json::find(tx, key));
    if (name.empty()) name = "Other";
    const double a = store::page_amount(json::find(tx, "amount"));
    sums.add(name, outgoing(tx) ? -a : a);
  }
  auto entries = sums.entries();
  // Sorting by size without the sign lets a large net refund rank among the largest; -90 comes
  // before 60. Names of equal size keep the order the sums gave them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return std::fabs(a.second) > std::fabs(b.second); });
  // The check matters, as resize on a shorter list would pad it with blank entries up to five.
  if (entries.size() > 5) entries.resize(5);
  json::array out;
  for (const auto& [name, value] : entries) out.push_back(json::object{{"name", name}, {"value", value}});
  return out;
}

// "all" matches without looking at the field, so a transaction that lacks the key passes too.
bool is(const json::value& tx, const char* key, const std::string& wanted) {
  return wanted == "all" || store::member_is(tx, key, wanted);
}

}  // namespace

json::object cashier_figures(const store::OrgDocs& view) {
  double in = 0, out = 0, refunds = 0, withdrawals = 0;
  for (const auto& tx : view) {
    // A transaction that is neither a sale nor a deposit goes to the money out side.
    const double a = store::page_amount(json::find(tx, "amount"));
    (money_in(tx) ? in : out) += a;
    // Of the money out, what went back to customers and what was spent from
    // the drawer, at their sizes as the books count them.
    if (store::member_is(tx, "type", "refund")) refunds += std::fabs(a);
    if (store::member_is(tx, "type", "withdrawal")) withdrawals += std::fabs(a);
  }
  const double n = static_cast<double>(view.size());
  json::object f;
  f["moneyIn"] = in;
  f["moneyOut"] = out;
  // Net stops at zero while the average below keeps its sign. With a sale of 100 and a refund of
  // 150, net is 0 and the average is (100 - 150) / 2 = -25.
  f["net"] = std::max(0.0, in - out);
  f["count"] = static_cast<std::uint64_t>(view.size());
  f["refunds"] = refunds;
  f["withdrawals"] = withdrawals;
  f["average"] = view.empty() ? 0.0 : (in - out) / n;
  f["byCategory"] = breakdown(view, "accountCategory");
  f["byPaymentType"] = breakdown(view, "paymentType");
  return f;
}

bool cashier_in_view(const json::value& tx, const CashierView& view, const store::Search& search) {
  if (view.from || view.to) {
    // A transaction without a readable time stays in view whatever the dates.
    if (auto t = store::page_time(json::find(tx, "createdAt"))) {
      // Both bounds are inclusive: a transaction at exactly `from` or `to` stays.
      const double ms = static_cast<double>(*t);
      if ((view.from && ms < *view.from) || (view.to && ms > *view.to)) return false;
    }
  }
  if (view.schoolOnly) {
    // A missing flag, or one stored as text or a number, does not count as a school payment.
    const json::value* school = json::find(tx, "isSchoolPayment");
    if (!school || !school->is_bool() || !school->get_bool()) return false;
  }
  if (!is(tx, "accountCategoryId", view.category) || !is(tx, "paymentTypeId", view.paymentType) || !is(tx, "type", view.type))
    return false;
  // An empty search ends here, before the texts are gathered. The views passed below point into
  // `texts`, which must outlive the call.
  if (search.empty()) return true;
  std::vector<std::string> texts;
  for (const char* key : kSearchedTexts) texts.push_back(store::page_text(json::find(tx, key)));
  return search.finds(std::vector<std::string_view>(texts.begin(), texts.end()));
}

json::object cashier_view(store::OrgDocs transactions, const CashierView& view) {
  const store::Search search(view.search);
  transactions.keep_if([&](const json::value& tx) { return cashier_in_view(tx, view, search); });
  json::object out = store::page_of(transactions, view.at);
  out["figures"] = cashier_figures(transactions);
  if (view.schoolOnly) {
    double collected = 0;
    for (const auto& tx : transactions) {
      // The stored sign is dropped and the type decides the direction, so a refund lowers the
      // total by 50 whether it is held as 50 or -50.
      const double a = std::fabs(store::page_number(json::find(tx, "amount")));
      collected += outgoing(tx) ? -a : a;
    }
    out["collected"] = collected;
  }
  return out;
}

Result<json::object> cashier_view_page(const store::AppState& app, const auth::SessionState& session,
                                       const std::optional<std::string>& org_id, const CashierView& view) {
  CashierFilters all;
  all.orgId = org_id;
  auto transactions = list_cashier_transactions(app, session, all);
  if (!transactions) return std::move(transactions).take_error();
  return cashier_view(std::move(*transactions), view);
}

}  // namespace vk::finance
