/*
 * Builds what the payments tab shows out of one list of payments held in memory. payments_page has
 * list_payments bring the mirrors up to date and hand over the sorted list, then payments_view
 * works out the figures, method slices and trend over all of it before narrowing the same list to
 * the query and cutting one page. The sums therefore stay the same whatever is searched or
 * filtered. payment_invoice_choices stands apart: it reads invoices, not payments.
 */
#include "finance/payment_views.hpp"

#include <utility>

#include "finance/invoices.hpp"
#include "store/page_values.hpp"
#include "finance/payments.hpp"
#include "school/common.hpp"
#include "store/local_time.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

bool completed(const json::value& p) { return store::member_is(p, "status", "completed"); }

// The slice name of a method: its first underscore a blank, upper-cased.
std::string method_name(const json::value* method) {
  // The fallback goes through the same steps as a real method, so payments without a usable one
  // share the slice "UNKNOWN".
  std::string name = store::page_truthy(method) ? store::page_text(method) : "unknown";
  // Only the first underscore changes: "bank_transfer" gives "BANK TRANSFER", while "a_b_c" gives
  // "A B_C".
  if (auto at = name.find('_'); at != std::string::npos) name[at] = ' ';
  return school::upper(name);
}

// The texts a search looks in, each only when it is a text.
constexpr const char* kSearchedTexts[] = {"reference", "transactionId", "notes", "receivedBy", "sourceType"};

}  // namespace

json::object payment_figures(const store::OrgDocs& payments, std::int64_t now_ms) {
  const std::int64_t since = store::local_month_start(now_ms);
  double paid = 0, pending = 0, month = 0;
  std::uint64_t failed = 0, pending_count = 0;
  for (const auto& p : payments) {
    const double a = store::page_amount(json::find(p, "amount"));
    if (completed(p)) {
      paid += a;
      // A completed payment whose `createdAt` does not read still counts in `paid`, but not in
      // `month`. There is no upper bound, so a time after now_ms counts in the month too.
      auto t = store::page_time(json::find(p, "createdAt"));
      if (t && *t >= since) month += a;
    } else if (store::member_is(p, "status", "pending")) {
      pending += a;
      pending_count += 1;
    } else if (store::member_is(p, "status", "failed")) {
      failed += 1;
    }
  }
  json::object out;
  out["paid"] = paid;
  out["pending"] = pending;
  out["month"] = month;
  out["failed"] = failed;
  // Counts payments of every status, so it can exceed the completed, pending and failed ones
  // together.
  out["count"] = static_cast<std::uint64_t>(payments.size());
  out["pendingCount"] = pending_count;
  return out;
}

json::array payment_method_slices(const store::OrgDocs& payments) {
  // Sums are keyed by the finished slice name, not the stored method, so "bank_transfer" and "bank
  // transfer" add up in one slice.
  store::KeyedSums sums;
  for (const auto& p : payments)
    if (completed(p)) sums.add(method_name(json::find(p, "method")), store::page_amount(json::find(p, "amount")));
  return sums.slices();
}

json::object payment_trend(const store::OrgDocs& payments) {
  store::MonthSums sums;
  for (const auto& p : payments) {
    if (!completed(p)) continue;
    // A payment without a readable time has no month to go to and is left out here, though
    // payment_figures counts its money as paid.
    if (auto t = store::page_time(json::find(p, "createdAt"))) sums.add(*t, store::page_amount(json::find(p, "amount")));
  }
  return sums.last(6);
}

bool payment_matches(const json::value& p, const std::string& status, const std::string& method,
                     const store::Search& search) {
  if (status != "all" && !store::member_is(p, "status", status)) return false;
  if (method != "all" && !store::member_is(p, "method", method)) return false;
  if (search.empty()) return true;
  std::vector<std::string_view> texts;
  for (const char* key : kSearchedTexts)
    if (const auto* t = json::find_string(p, key)) texts.emplace_back(t->data(), t->size());
  // Amount and invoice id are turned to text so that numbers can be searched as well. Both need
  // named strings: `texts` holds only views, which would dangle if they pointed at temporaries.
  const std::string amount = store::page_text(json::find(p, "amount"));
  const std::string invoice = store::page_text(json::find(p, "invoiceId"));
  texts.push_back(amount);
  texts.push_back(invoice);
  return search.finds(texts);
}

json::object payments_view(store::OrgDocs payments, const PaymentQuery& query, std::int64_t now_ms) {
  // These three must come before keep_if, which drops payments from this same list; after it they
  // would cover only the matches.
  json::object figures = payment_figures(payments, now_ms);
  json::array methods = payment_method_slices(payments);
  json::object trend = payment_trend(payments);
  const store::Search search(query.search);
  payments.keep_if([&](const json::value& p) { return payment_matches(p, query.status, query.method, search); });
  json::object out = store::page_of(payments, query.at);
  out["figures"] = std::move(figures);
  out["methods"] = std::move(methods);
  out["trend"] = std::move(trend);
  return out;
}

Result<json::object> payments_page(const store::AppState& app, const auth::SessionState& session,
                                   const std::optional<std::string>& org_id, const PaymentQuery& query) {
  auto payments = list_payments(app, session, org_id);
  if (!payments) return std::move(payments).take_error();
  return payments_view(std::move(*payments), query, store::now_millis());
}

Result<json::array> payment_invoice_choices(const store::AppState& app, const auth::SessionState& session,
                                            const std::optional<std::string>& org_id) {
  auto invoices = list_invoices(app, session, org_id, std::nullopt, std::nullopt);
  if (!invoices) return std::move(invoices).take_error();
  json::array out;
  for (const auto& inv : *invoices) {
    // Only the status "paid" drops an invoice; one with another status, or with none, is still
    // offered.
    if (store::member_is(inv, "status", "paid")) continue;
    json::object choice;
    // A member the invoice lacks is left out of the choice, not written as null. Values are copied
    // into default storage, so a choice does not depend on the list's memory.
    for (const char* key : {"_id", "invoiceId", "total"})
      if (const json::value* v = json::find(inv, key)) choice[key] = json::value(*v, boost::json::storage_ptr());
    out.push_back(std::move(choice));
  }
  return out;
}

}  // namespace vk::finance
