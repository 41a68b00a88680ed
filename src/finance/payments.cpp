#include "finance/payments.hpp"

#include <string>
#include <unordered_set>
#include <vector>

#include "accounting/record_postings.hpp"
#include "finance/catch_up.hpp"
#include "finance/collections.hpp"
#include "finance/invoices.hpp"
#include "finance/mirrors.hpp"
#include "finance/org.hpp"
#include "finance/records.hpp"
#include "finance/settlement.hpp"
#include "finance/whole_write.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/order.hpp"
#include "store/org_docs.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

// The payment, the invoice it settles and their postings, written together.
Status store_payment(const store::AppState& app, std::string_view org_id, const json::object& payment) {
  WholeWrite write(app);
  write.put(kPayments, json::value(payment));
  if (auto settled = invoice_settled_by(app, org_id, payment)) {
    json::value invoice(std::move(*settled));
    post_invoice_if_issued(app, org_id, invoice);
    write.put(kInvoices, std::move(invoice));
  }
  post_payment_if_completed(app, org_id, json::value(payment));
  return write.commit();
}

void sort_newest_first(store::OrgDocs& docs) {
  docs.sort("createdAt", store::KeyKind::Text, store::Direction::Descending);
}

const MirrorWatch kPaymentMirrors{"payments", {kPosOrders, kCashierTransactions}, kPayments, {"pos:", "cashier:"}};

// The mirrors a catch-up adds, each source reference once.
struct Added {
  std::vector<json::object> payments;
  std::unordered_set<std::string> refs;
};

// The mirror of every record of a collection the catch-up looks at that has
// none, judged against the stored payments; a failed record is written to
// standard error, an unreadable collection fails (also when the catch-up has
// nothing to look at in it).
Status mirror_all(const store::AppState& app, std::string_view org_id, const char* collection, MirrorBuild mirror,
                  std::string_view ref_prefix, std::string_view failure_prefix, const store::SharedDocs& payments,
                  const CatchUp& needed, Added& added) {
  auto records = store::read_docs_shared(app, collection);
  if (!records) return std::move(records).take_error();
  for (const json::value* record : docs_to_judge({app, collection, **records}, org_id, needed)) {
    if (!record->is_object()) continue;
    // A record mirrored already needs no candidate built to be told so.
    if (auto id = store::doc_id_view(*record);
        id && !mirrors_of(payments, org_id, std::string(ref_prefix) + std::string(*id)).empty())
      continue;
    auto payment = mirror(org_id, record->get_object(), payments);
    if (!payment) {
      report_sync_failure(failure_prefix, Status(err(payment.error())));
      continue;
    }
    // Two stored records under one id make one mirror, as stored ones do.
    if (!*payment) continue;
    const json::value* ref = (**payment).if_contains("sourceRef");
    if (ref && ref->is_string() && added.refs.emplace(ref->get_string()).second)
      added.payments.push_back(std::move(**payment));
  }
  return {};
}

// Mirrors the sales and till transactions that have no payment yet, with
// one write of the payments. Fails only when a collection cannot be read.
Status mirror_missing_payments(const store::AppState& app, std::string_view org_id) {
  auto needed = catch_up_needed(app, org_id, kPaymentMirrors);
  if (!needed) return std::move(needed).take_error();
  Added added;
  {
    auto payments = store::read_docs_shared(app, kPayments);
    if (!payments) return std::move(payments).take_error();
    const store::SharedDocs stored{app, kPayments, **payments};
    if (auto s = mirror_all(app, org_id, kPosOrders, pos_order_payment, "pos:", "[finance] POS payment sync failed: ",
                            stored, *needed, added);
        !s)
      return s;
    if (auto s = mirror_all(app, org_id, kCashierTransactions, cashier_transaction_payment, "cashier:",
                            "[finance] cashier payment sync failed: ", stored, *needed, added);
        !s)
      return s;
  }
  if (added.payments.empty()) {
    caught_up(app, org_id, kPaymentMirrors, *needed);
    return {};
  }
  store::Intent intent;
  for (auto& payment : added.payments) intent.put(kPayments, json::value(std::move(payment)));
  // A mirror that cannot be written never fails the list: it is reported,
  // and the next list tries again.
  auto written = intent.commit(app);
  if (written) caught_up(app, org_id, kPaymentMirrors, *needed);
  report_sync_failure("[finance] payment sync failed: ", written);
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
  auto stored = store::stamp_new_org_doc(org->org, std::move(payment).value());
  if (!stored) return stored;
  if (auto w = store_payment(app, org->org, *stored); !w) return std::move(w).take_error();
  return stored;
}

Result<json::object> update_payment(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& id, const json::value& patch) {
  auto org = own_record(app, session, kPayments, id, "Payment not found");
  if (!org) return std::move(org).take_error();
  auto changes = page_patch(patch, "Invalid payment patch");
  if (!changes) return changes;
  auto updated = patched_org_record(app, kPayments, org->org, id, *changes);
  if (!updated) return updated;
  if (auto w = store_payment(app, org->org, *updated); !w) return std::move(w).take_error();
  return updated;
}

Result<store::OrgDocs> list_payments_for_invoice(const store::AppState& app, const auth::SessionState& session,
                                                 const std::string& invoice_id) {
  auto org = session_company(app, session);
  if (!org) return std::move(org).take_error();
  auto payments = store::view_org_docs(app, kPayments, org->org);
  if (!payments) return payments;
  payments->keep_if([&](const json::value& p) {
    const json::value* v = json::find(p, "invoiceId");
    auto text = v ? store::record_id_text(*v) : std::nullopt;
    return text && *text == invoice_id;
  });
  sort_newest_first(*payments);
  return payments;
}

Result<store::OrgDocs> list_payments(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  if (auto s = mirror_missing_payments(app, org->org); !s) return std::move(s).take_error();
  auto payments = store::view_org_docs(app, kPayments, org->org);
  if (payments) sort_newest_first(*payments);
  return payments;
}

}  // namespace vk::finance
