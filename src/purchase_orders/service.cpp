/*
 * Creates, reads, changes, deletes and lists purchase orders within one organisation. Each entry
 * point resolves the session before it reads or writes an order, either itself or through the
 * function it hands over to, and gives the store the organisation held in that session. Approval
 * is a fixed patch sent through the ordinary update, and the list functions all end in one helper
 * that filters and sorts. Failures travel back as `Result` errors, except that reading a single
 * order turns a failed or empty lookup into null.
 */
#include "purchase_orders/service.hpp"

#include <optional>
#include <string>

#include "auth/guards.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::purchase_orders {

namespace {

// The organisation's orders, newest first; with a member and text, only
// those whose member is that text exactly.
Result<store::OrgDocs> sorted_org_orders(const store::AppState& app, std::string_view org_id,
                                         std::optional<std::pair<std::string_view, std::string_view>> match) {
  // A failed read leaves here as it came, so the filter and the sort below can rely on having
  // documents.
  auto docs = store::view_org_docs(app, kPurchaseOrders, org_id);
  if (!docs) return docs;
  // The filter runs before the sort, so only the orders that stay have to be put in order.
  if (match)
    docs->keep_if([&](const json::value& d) { return store::member_text_equals(d, match->first, match->second); });
  // The sort must stay ahead of any cut of the list: `list_purchase_orders_for_current_org` keeps
  // the first entries and counts on them being the newest.
  docs->sort("createdAt", store::KeyKind::Time, store::Direction::Descending);
  return docs;
}

Result<store::OrgDocs> list_for_org(const store::AppState& app, const auth::SessionState& session,
                                 std::string_view org_id,
                                 std::optional<std::pair<std::string_view, std::string_view>> match) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  // The requested organisation is only compared with the session's, and a mismatch ends the call
  // before any order is read. The lookup below then uses the session's own value.
  if (org_id != ctx->companyId) return err("Cannot access another organization");
  return sorted_org_orders(app, ctx->companyId, match);
}

// The organisation's order with the id, or none (also on a failed read).
std::optional<json::object> find_org_order(const store::AppState& app, std::string_view id, std::string_view org) {
  auto doc = store::get_org_doc(app, kPurchaseOrders, org, id);
  if (!doc) return std::nullopt;
  return std::move(*doc);
}

}  // namespace

Result<json::value> create_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& data) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  if (!data.is_object()) return err("Invalid purchase order payload");
  // The amounts are checked on the payload as sent, before the copy is made, so a rejected one
  // leaves nothing stored.
  if (auto checked = json::check_amounts(data); !checked) return std::move(checked).take_error();
  json::object order = data.get_object();
  // A `companyId` in the payload is dropped, and the insert below receives the organisation from
  // the session instead.
  order.erase("companyId");
  // Both times are set after the payload is copied, so values sent under these keys are
  // overwritten. They come from two separate calls, so they need not be equal.
  order["createdAt"] = store::now_iso();
  order["updatedAt"] = store::now_iso();
  // Numbered by its own id in the same write: a crash never leaves an order without its number.
  auto stored = store::insert_doc_named(app, kPurchaseOrders, ctx->companyId, std::move(order), "poNumber");
  if (!stored) return std::move(stored).take_error();
  return json::value(std::move(*stored));
}

Result<json::value> get_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view po_number) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto order = find_org_order(app, po_number, ctx->companyId);
  // A missing order is a successful answer holding null, not an error, so callers have to test the
  // value as well as the result.
  return order ? json::value(std::move(*order)) : json::value(nullptr);
}

Result<json::value> update_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view po_number, const json::value& data) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  // The order is looked up before the payload is judged: a bad payload for an unknown order
  // answers "Purchase order not found". A failed read gives the same answer, because
  // `find_org_order` folds both cases into none.
  if (!find_org_order(app, po_number, ctx->companyId)) return err("Purchase order not found");
  if (!data.is_object()) return err("Invalid update payload");
  if (auto checked = json::check_amounts(data); !checked) return std::move(checked).take_error();
  // The patch is copied so that the keys that identify the order and its owner can be taken out.
  // They are dropped silently, and the rest of the patch still applies.
  json::object patch = data.get_object();
  patch.erase("_id");
  patch.erase("orgId");
  patch.erase("companyId");
  // Set after the copy, so a time sent by the caller does not survive.
  patch["updatedAt"] = store::now_iso();
  auto updated = store::update_org_doc(app, kPurchaseOrders, ctx->companyId, po_number, patch);
  if (!updated) return std::move(updated).take_error();
  return json::value(std::move(*updated));
}

Result<json::value> approve_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                           std::string_view po_number, std::string_view approved_by) {
  // Only the approval members are built here. Going through `update_purchase_order` brings its
  // session check, its lookup of the order and its error texts along, so a change to those rules
  // reaches approval too.
  json::object patch;
  patch["status"] = "approved";
  patch["approvedBy"] = approved_by;
  patch["updatedAt"] = store::now_iso();
  return update_purchase_order(app, session, po_number, patch);
}

Result<json::value> delete_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view po_number) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  {
    // Found through the index of ids kept with the cached collection.
    auto docs = store::read_docs_shared(app, kPurchaseOrders);
    if (!docs) return std::move(docs).take_error();
    // The id is searched together with the session's organisation, so an id that is not found
    // there answers as not found. The enclosing block lets go of the shared documents before the
    // delete below starts.
    if (!store::find_org_doc_index(store::SharedDocs{app, kPurchaseOrders, **docs}, ctx->companyId, po_number))
      return err("Purchase order not found");
  }
  auto removed = store::delete_org_doc(app, kPurchaseOrders, ctx->companyId, po_number);
  if (!removed) return std::move(removed).take_error();
  // The value wrapped here is the store's own answer, so success of the call and removal of a
  // document are two separate things for the caller.
  return json::value(*removed);
}

Result<store::OrgDocs> list_purchase_orders_by_org(const store::AppState& app, const auth::SessionState& session,
                                                std::string_view org_id) {
  // Without a pair to match, the filter step is skipped and the whole organisation's list comes
  // back.
  return list_for_org(app, session, org_id, std::nullopt);
}

Result<store::OrgDocs> list_purchase_orders_by_status(const store::AppState& app, const auth::SessionState& session,
                                                   std::string_view org_id, std::string_view status) {
  // The text must match exactly: "approved" finds the orders that `approve_purchase_order` has
  // marked, while "Approved" does not.
  return list_for_org(app, session, org_id, std::pair{std::string_view("status"), status});
}

Result<store::OrgDocs> list_purchase_orders_by_vendor(const store::AppState& app, const auth::SessionState& session,
                                                   std::string_view org_id, std::string_view vendor) {
  return list_for_org(app, session, org_id, std::pair{std::string_view("vendor"), vendor});
}

Result<store::OrgDocs> list_purchase_orders_for_current_org(const store::AppState& app,
                                                         const auth::SessionState& session, std::uint64_t limit) {
  // No organisation is passed in, so there is nothing to compare and the session alone decides
  // whose orders are listed.
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto orders = sorted_org_orders(app, ctx->companyId, std::nullopt);
  // Cut after sorting, so a limit of 10 leaves the ten newest orders. An error skips the cut and
  // is returned unchanged.
  if (orders) orders->keep_first(static_cast<std::size_t>(limit));
  return orders;
}

}  // namespace vk::purchase_orders
