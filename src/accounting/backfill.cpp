/*
 * Turns records already in the store into ledger entries, one collection at a time. A table pairs
 * each collection with a test that selects records and a call to their posting rule. backfill_org
 * opens a JournalBatch, runs the rows in order and closes the batch; what the rules post through
 * the journal on this thread gathers in that batch and reaches the store in one commit at the end.
 * backfill_journal resolves the organisation for the session first and wraps the count as the
 * reply.
 */
#include "accounting/backfill.hpp"

#include <functional>
#include <iostream>

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/org.hpp"
#include "accounting/posting.hpp"
#include "accounting/record_postings.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"

namespace vk::accounting {

namespace {

bool status_is_one_of(const json::value& doc, std::initializer_list<std::string_view> statuses) {
  for (auto s : statuses)
    if (store::member_text_equals(doc, "status", s)) return true;
  return false;
}

bool source_type_is_one_of(const json::value& doc, std::initializer_list<std::string_view> types) {
  for (auto t : types)
    if (store::member_text_equals(doc, "sourceType", t)) return true;
  return false;
}

// One row of the table. A collection can have more than one row, as pos_orders does, when records
// in different states go to different rules.
struct Walk {
  const char* collection;
  std::function<bool(const json::value&)> selected;
  std::function<void(const store::AppState&, std::string_view, const json::value&)> post;
};

const std::vector<Walk>& walks() {
  static const std::vector<Walk> table{
      {"invoices", [](const json::value& d) { return status_is_one_of(d, {"sent", "paid", "overdue"}); },
       [](const store::AppState& a, std::string_view o, const json::value& d) { (void)post_invoice_record(a, o, d); }},
      {"payments",
       [](const json::value& d) {
         // Payments with source type "pos" or "cashier" are left out because the pos_orders and
         // cashier_transactions rows cover that money; admitting them would hand the same takings
         // to two rules.
         return status_is_one_of(d, {"completed"}) && !source_type_is_one_of(d, {"pos", "cashier"});
       },
       [](const store::AppState& a, std::string_view o, const json::value& d) { (void)post_payment_record(a, o, d); }},
      {"expenses",
       [](const json::value& d) { return status_is_one_of(d, {"approved"}) && !source_type_is_one_of(d, {"payroll"}); },
       [](const store::AppState& a, std::string_view o, const json::value& d) { (void)post_expense_record(a, o, d); }},
      {"cashier_transactions", [](const json::value&) { return true; },
       [](const store::AppState& a, std::string_view o, const json::value& d) { (void)post_cashier_record(a, o, d); }},
      {"pos_orders", [](const json::value& d) { return status_is_one_of(d, {"completed"}); },
       [](const store::AppState& a, std::string_view o, const json::value& d) { (void)post_pos_order_record(a, o, d); }},
      {"pos_orders", [](const json::value& d) { return status_is_one_of(d, {"refunded"}); },
       [](const store::AppState& a, std::string_view o, const json::value& d) {
         (void)post_pos_refund(a, o, record_posting_id(d));
       }},
      {"payroll_records", [](const json::value&) { return true; },
       [](const store::AppState& a, std::string_view o, const json::value& d) { post_payroll_record(a, o, d); }},
  };
  return table;
}

}  // namespace

std::uint64_t backfill_org(const store::AppState& app, std::string_view org_id) {
  ensure_accounting_seeded(app, org_id);
  // The journal is read once and written once for the whole run.
  JournalBatch batch(app);
  std::uint64_t posted = 0;
  for (const auto& walk : walks()) {
    auto docs = store::list_org_docs(app, walk.collection, org_id);
    if (!docs) continue;
    for (const auto& doc : *docs) {
      if (!walk.selected(doc)) continue;
      // The rule's result is dropped, so an error returned for one record does not stop the run,
      // and the count rises whether the rule added an entry, found one or refused.
      walk.post(app, org_id, doc);
      ++posted;
    }
  }
  if (auto written = batch.close(); !written) std::cerr << "[accounting] backfill not written: " << written.error() << std::endl;
  return posted;
}

Result<json::object> backfill_journal(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id) {
  auto org = accounting_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  return json::object{{"posted", backfill_org(app, org->org)}};
}

}  // namespace vk::accounting
