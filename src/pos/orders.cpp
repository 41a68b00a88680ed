#include "pos/orders.hpp"

#include "auth/account.hpp"
#include "auth/guards.hpp"
#include "core/unicode.hpp"
#include "inventory/clock.hpp"
#include "inventory/org_docs.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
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

}  // namespace

std::optional<std::string> pos_user_name(const json::array& users, std::string_view id) {
  for (const auto& user : users) {
    auto doc_id = store::doc_id(user);
    if (!same_id_text(user, "clerkId", id) && !same_id_text(user, "id", id) && !(doc_id && *doc_id == id)) continue;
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
  const std::string order_id = "ORD-" + std::to_string(store::now_millis());
  const std::string id = store::new_object_id();
  if (!data.is_object()) return err("Invalid order payload");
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

  return inventory::append_doc(app, kOrders, std::move(order));
}

Result<json::value> list_pos_orders(const store::AppState& app, const auth::SessionState& session,
                                    std::uint64_t limit) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto orders = store::list_org_docs(app, kOrders, ctx->companyId);
  if (!orders) return std::move(orders).take_error();
  store::sort_docs(*orders, "createdAt", store::KeyKind::Text, store::Direction::Descending);
  if (orders->size() > limit) orders->resize(static_cast<std::size_t>(limit));
  return json::value(std::move(*orders));
}

Result<json::value> get_register_activity(const store::AppState& app, const auth::SessionState& session,
                                          std::uint64_t limit) {
  auto orders = list_pos_orders(app, session, limit);
  if (!orders) return orders;
  auto users = store::read_docs(app, "users");
  const json::array no_users;
  const json::array& known = users ? *users : no_users;
  for (auto& order : orders->get_array()) {
    if (!order.is_object()) continue;
    refresh_name(order.get_object(), known, "createdBy", "createdByName");
    refresh_name(order.get_object(), known, "completedBy", "completedByName");
  }
  return orders;
}

}  // namespace vk::pos
