#include "pos/orders.hpp"

#include "auth/account.hpp"
#include "auth/guards.hpp"
#include "auth/user_names.hpp"
#include "core/unicode.hpp"
#include "inventory/clock.hpp"
#include "json/amounts.hpp"
#include "sale/figures.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/newest_first.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::pos {

namespace {

bool same_id_text(const json::value& doc, std::string_view key, std::string_view id) {
  const auto* s = json::find_string(doc, key);
  return s && *s == id;
}

std::optional<std::string> name_in(const json::value& meta) {
  const auto* full = json::find_string(meta, "fullName");
  if (full && !full->empty()) return std::string(*full);
  const auto* first = json::find_string(meta, "firstName");
  const auto* last = json::find_string(meta, "lastName");
  std::string joined = std::string(first ? std::string_view(*first) : "") + " " +
                       std::string(last ? std::string_view(*last) : "");
  std::string name = unicode::trim(joined);
  if (!name.empty()) return name;
  return std::nullopt;
}

void refresh_name(json::object& order, const json::array& users, const char* id_key, const char* name_key) {
  const json::value* ref = order.if_contains(id_key);
  auto id = ref ? store::record_id_text(*ref) : std::nullopt;
  if (!id) return;
  if (auto name = pos_user_name(users, *id)) order[name_key] = *name;
}

// "ORD-" and the clock's milliseconds; when an order already has that
// number (two tills, or a fast script, in one millisecond), the next free
// millisecond after it. The sale's stock movements carry the number as their
// reference, so two orders sharing one would share their movements.
// The numbers are looked up through the store's index of order numbers.
std::string unused_order_id(const store::SharedDocs& orders, std::int64_t millis) {
  std::string candidate = "ORD-" + std::to_string(millis);
  while (!store::positions_with_text(orders.app, orders.collection, orders.docs, "orderId", candidate).empty())
    candidate = "ORD-" + std::to_string(++millis);
  return candidate;
}

}  // namespace

std::optional<std::string> pos_user_name(const json::array& users, std::string_view id) {
  for (const auto& user : users) {
    auto doc_id = store::doc_id(user);
    if (!same_id_text(user, "clerkId", id) && !same_id_text(user, "id", id) && !(doc_id && *doc_id == id)) continue;
    if (auto name = auth::users_doc_own_name(user)) return name;
    for (const char* key : {"public_metadata", "publicMetadata", "metadata"}) {
      const json::value* meta = json::find(user, key);
      if (!meta || !meta->is_object()) continue;
      if (auto name = name_in(*meta)) return name;
    }
    if (const auto* email = json::find_string(user, "email")) return std::string(*email);
    return std::nullopt;
  }
  return std::nullopt;
}

Result<json::value> create_pos_order(const store::AppState& app, const auth::SessionState& session,
                                     const json::value& data) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  if (!data.is_object()) return err("Invalid order payload");
  if (auto checked = json::check_amounts(data); !checked) return std::move(checked).take_error();
  std::string order_id;
  {
    auto orders = store::read_docs_shared(app, kOrders);
    if (!orders) return std::move(orders).take_error();
    order_id = unused_order_id({app, kOrders, **orders}, store::now_millis());
  }
  const std::string id = store::new_object_id();
  json::object order = data.get_object();
  order.erase("companyId");
  order["_id"] = id;
  order["orgId"] = ctx->companyId;
  order["orderId"] = order_id;
  order["status"] = "pending";
  order["createdAt"] = inventory::now_iso_millis();
  const json::value* creator = order.if_contains("createdBy");
  if (!creator || creator->is_null()) order["createdBy"] = ctx->account.id;
  order["createdByName"] = auth::user_display_name(ctx->account);
  // An order from the till (with its VAT switch) takes its money from its
  // lines, by the rule its fiscal receipt is made by; any other keeps the
  // figures it was sent with, at cents, so that the receipt, the payment and
  // the ledger read the same amount.
  auto figures = sale::order_figures(order);
  if (!figures) return std::move(figures).take_error();
  if (*figures) sale::write_figures(order, **figures);
  else json::round_amounts_to_cents(order, {"subtotal", "tax", "total"});

  store::Intent intent;
  intent.put(kOrders, json::value(order));
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return json::value(std::move(order));
}

Result<store::OrgDocs> list_pos_orders(const store::AppState& app, const auth::SessionState& session,
                                       std::uint64_t limit) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  return store::newest_first(app, kOrders, ctx->companyId, "createdAt", static_cast<std::size_t>(limit));
}

Result<json::value> get_register_activity(const store::AppState& app, const auth::SessionState& session,
                                          std::uint64_t limit) {
  auto listed = list_pos_orders(app, session, limit);
  if (!listed) return std::move(listed).take_error();
  json::array orders = listed->copy();
  auto users = store::read_docs(app, "users");
  const json::array no_users;
  const json::array& known = users ? *users : no_users;
  for (auto& order : orders) {
    if (!order.is_object()) continue;
    refresh_name(order.get_object(), known, "createdBy", "createdByName");
    refresh_name(order.get_object(), known, "completedBy", "completedByName");
  }
  return json::value(std::move(orders));
}

}  // namespace vk::pos
