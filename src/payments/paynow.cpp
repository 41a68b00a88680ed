/*
 * Records a point-of-sale payment request as a document and answers later polls from that document
 * alone. The public initiate call turns the bridge input into a PaymentRequest, and an internal
 * one checks owner, organisation and configuration before it commits. A poll finds the document by
 * id, checks its organisation and rewrites it only while its status is pending. The two operations
 * share nothing in memory: the collection links them, so a poll needs the _id that an earlier
 * initiate returned.
 */
#include "payments/paynow.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include "auth/guards.hpp"
#include "core/unicode.hpp"
#include "doc_writes/writes.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/time.hpp"

namespace vk::payments {

namespace {

using bridge::ApiResponse;

// What the point of sale asks for, before the caller is checked.
struct PaymentRequest {
  // Still the page's claim here: it must equal the owner's company before anything is stored.
  std::string orgId;
  double amount = 0;
  std::optional<std::string> msisdn;
  std::string planName;
};

// Reads the environment at each call, so no answer is kept between requests. An unset variable,
// invalid UTF-8 or blanks alone count as not configured.
bool paynow_configured() {
  const char* id = std::getenv("PAYNOW_INTEGRATION_ID");
  if (!id || !unicode::is_valid_utf8(id)) return false;
  return !unicode::trim(id).empty();
}

Result<ApiResponse> initiate_paynow_payment(const store::AppState& app, const auth::SessionState& session,
                                            const PaymentRequest& request) {
  auto ctx = auth::require_org_owner(app, session);
  if (!ctx) return std::move(ctx).take_error();
  if (request.orgId != ctx->companyId) return ApiResponse::fail("Cannot initiate payment for another organization");
  if (!paynow_configured()) return ApiResponse::fail("PayNow is not configured for desktop (optional — use cash/card).");
  // Only read for its error: the new payment is put on its own.
  if (auto docs = store::read_docs_shared(app, kPlanPayments); !docs) return std::move(docs).take_error();

  const std::string id = store::new_object_id();
  // One clock reading serves both createdAt and updatedAt, so they are equal on a new request.
  const std::string now = store::now_iso();
  const std::string source_reference = store::new_object_id();
  json::object doc;
  doc["_id"] = id;
  doc["orgId"] = request.orgId;
  doc["planId"] = nullptr;
  doc["planName"] = request.planName;
  doc["amount"] = request.amount;
  doc["currency"] = "USD";
  doc["msisdn"] = request.msisdn ? json::value(*request.msisdn) : json::value(nullptr);
  doc["reason"] = "POS sale";
  doc["status"] = "pending";
  doc["sourceReference"] = source_reference;
  doc["pollUrl"] = "stub://paynow/poll/" + id;
  doc["createdBy"] = ctx->account.id;
  doc["createdAt"] = now;
  doc["updatedAt"] = now;
  store::Intent intent;
  intent.put(kPlanPayments, json::value(doc));
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok(doc);
}

// The stored pollUrl goes out as "response", or null when the document has none.
std::string poll_reply(bool paid, const json::value& doc, std::string_view status) {
  const json::value* poll_url = json::find(doc, "pollUrl");
  json::Writer w;
  w.begin_object();
  w.key("paid").boolean(paid);
  w.key("response").value(poll_url ? *poll_url : json::value(nullptr));
  w.key("status").string(status);
  w.end_object();
  return w.take();
}

}  // namespace

Result<ApiResponse> initiate_pos_paynow_payment(const store::AppState& app, const auth::SessionState& session,
                                                const bridge::InitiatePosPaynowPaymentInput& input) {
  // Comes before the session check, so an oversized amount is refused whoever is calling.
  if (!json::amount_fits(input.amount)) return err(json::kAmountTooLarge);
  PaymentRequest request;
  request.orgId = input.orgId;
  request.amount = input.amount;
  request.msisdn = input.msisdn;
  // Without a method the name becomes "POS payment (ecocash)".
  request.planName = "POS payment (" + input.method.value_or("ecocash") + ")";
  return initiate_paynow_payment(app, session, request);
}

Result<ApiResponse> check_paynow_payment(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view payment_id) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto read = store::read_docs_shared(app, kPlanPayments);
  const json::array none;
  // A failed read stands in as an empty list and so ends in "Payment not found" below.
  const json::array& docs = read ? **read : none;
  auto index = store::find_doc_index_by_id(docs, payment_id);
  if (!index) return err("Payment not found");
  // The edits below must land on this copy, since the list is shared with other readers.
  json::value doc(docs[*index], boost::json::storage_ptr());  // out of the cache's arena
  if (!store::doc_in_org(doc, ctx->companyId)) return ApiResponse::fail("Unauthorized");
  const auto* stored_status = json::find_string(doc, "status");
  const std::string status = stored_status ? std::string(*stored_status) : std::string("pending");
  // Only a pending request is moved on. One already "processing" gets paid false with no write,
  // and "completed" gets paid true.
  if (status != "pending") return ApiResponse::ok_text(poll_reply(status == "completed", doc, status));
  if (doc.is_object()) {
    doc.get_object()["status"] = "processing";
    doc.get_object()["updatedAt"] = store::now_iso();
  }
  store::Intent intent;
  doc_writes::put_at(app, intent, kPlanPayments, docs, *index, doc);
  // `docs` refers into `read`, so neither it nor the index into it may be used from here on;
  // put_at has to come first.
  if (read) read->reset();  // nothing shared is held by the commit
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok_text(poll_reply(false, doc, "processing"));
}

}  // namespace vk::payments
