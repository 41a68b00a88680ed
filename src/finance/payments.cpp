#include "finance/payments.hpp"

#include "accounting/record_postings.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "finance/org.hpp"
#include "finance/records.hpp"
#include "finance/settlement.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

void after_payment_stored(const store::AppState& app, std::string_view org_id, const json::object& payment) {
  json::value doc(payment);
  mark_invoice_paid_if_settled(app, org_id, json::find(doc, "invoiceId"), json::find(doc, "status"));
  post_payment_if_completed(app, org_id, doc);
}

void sort_newest_first(json::array& docs) {
  store::sort_docs(docs, "createdAt", store::KeyKind::Text, store::Direction::Descending);
}

using Mirror = Status (*)(const store::AppState&, std::string_view, const json::object&);

// Runs one mirror over every stored record of a collection; a failed record
// is written to standard error, an unreadable collection fails.
Status mirror_all(const store::AppState& app, std::string_view org_id, const char* collection, Mirror mirror,
                  std::string_view failure_prefix) {
  auto records = store::list_org_docs(app, collection, org_id);
  if (!records) return std::move(records).take_error();
  for (const auto& record : *records)
    if (record.is_object()) report_sync_failure(failure_prefix, mirror(app, org_id, record.get_object()));
  return {};
}

}  // namespace

void post_payment_if_completed(const store::AppState& app, std::string_view org_id, const json::value& payment) {
  if (!member_is_one_of(payment, "status", {"completed"})) return;
  if (member_is_one_of(payment, "sourceType", {"pos", "cashier"})) return;
  (void)accounting::post_payment_record(app, org_id, payment);
}

Result<json::object> create_payment(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& data) {
  auto org = session_company(app, session);
  if (!org) return std::move(org).take_error();
  auto payment = page_payload(data, "Invalid payment payload");
  if (!payment) return payment;
  (*payment)["orgId"] = json::value(org->org);
  (*payment)["createdAt"] = json::value(store::now_iso());
  auto stored = store::insert_doc(app, kPayments, org->org, std::move(payment).value());
  if (!stored) return stored;
  after_payment_stored(app, org->org, *stored);
  return stored;
}

Result<json::object> update_payment(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& id, const json::value& patch) {
  auto org = own_record(app, session, kPayments, id, "Payment not found");
  if (!org) return std::move(org).take_error();
  auto changes = page_patch(patch, "Invalid payment patch");
  if (!changes) return changes;
  auto updated = store::update_org_doc(app, kPayments, org->org, id, *changes);
  if (!updated) return updated;
  after_payment_stored(app, org->org, *updated);
  return updated;
}

Result<json::array> list_payments_for_invoice(const store::AppState& app, const auth::SessionState& session,
                                              const std::string& invoice_id) {
  auto org = session_company(app, session);
  if (!org) return std::move(org).take_error();
  auto payments = store::list_org_docs(app, kPayments, org->org);
  if (!payments) return std::move(payments).take_error();
  json::array kept = store::filter_docs(std::move(payments).value(), [&](const json::value& p) {
    const json::value* v = json::find(p, "invoiceId");
    auto text = v ? store::record_id_text(*v) : std::nullopt;
    return text && *text == invoice_id;
  });
  sort_newest_first(kept);
  return kept;
}

Result<json::array> list_payments(const store::AppState& app, const auth::SessionState& session,
                                  const std::optional<std::string>& org_id) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  if (auto s = mirror_all(app, org->org, kPosOrders, sync_pos_order_payment, "[finance] POS payment sync failed: "); !s)
    return std::move(s).take_error();
  if (auto s = mirror_all(app, org->org, kCashierTransactions, sync_cashier_transaction_payment,
                          "[finance] cashier payment sync failed: ");
      !s)
    return std::move(s).take_error();
  auto payments = store::list_org_docs(app, kPayments, org->org);
  if (!payments) return std::move(payments).take_error();
  sort_newest_first(*payments);
  return std::move(payments).value();
}

}  // namespace vk::finance
