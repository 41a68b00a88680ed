#include "pos/order_pages.hpp"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "auth/guards.hpp"
#include "core/unicode.hpp"
#include "pos/orders.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/org_docs.hpp"

namespace vk::pos {

namespace {

std::string_view text_or_empty(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  return s ? std::string_view(*s) : std::string_view();
}

bool holds(std::string_view text, const std::string& lowered_search) {
  return unicode::to_lower(text).find(lowered_search) != std::string::npos;
}

// The organisation's orders newest first by their `createdAt` text, equal
// times in stored order.
Result<store::OrgDocs> newest_orders(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto orders = store::view_org_docs(app, kOrders, ctx->companyId);
  if (orders)
    orders->sort_by_key([](const json::value& o) { return text_or_empty(o, "createdAt"); },
                        [](std::string_view a, std::string_view b) { return a > b; });
  return orders;
}

std::string lowered_search(const std::string& search) { return unicode::to_lower(unicode::trim(search)); }

// The seller's and completer's names as the register shows them: looked up
// again by their ids among the users (each id once), else as stored.
class RegisterNames {
 public:
  explicit RegisterNames(const store::AppState& app) {
    auto read = store::read_docs(app, "users");
    if (read) users_ = std::move(*read);
  }
  // The user's name of the id under `id_key`, when a user has that id.
  std::optional<std::string> looked_up(const json::value& order, const char* id_key) {
    const json::value* ref = json::find(order, id_key);
    auto id = ref ? store::record_id_text(*ref) : std::nullopt;
    if (!id) return std::nullopt;
    auto [at, fresh] = known_.try_emplace(*id);
    if (fresh) at->second = pos_user_name(users_, *id);
    return at->second;
  }
  // The name under `name_key` after the look-up by the id under `id_key`;
  // none when the order has neither.
  std::optional<std::string> name(const json::value& order, const char* id_key, const char* name_key) {
    if (auto found = looked_up(order, id_key)) return found;
    if (const json::value* stored = json::find(order, name_key)) {
      if (const auto* s = stored->if_string()) return std::string(*s);
      return std::string();  // present but not a text: shown as missing
    }
    return std::nullopt;
  }

 private:
  json::array users_;
  std::unordered_map<std::string, std::optional<std::string>> known_;
};

std::string shown_name(const std::optional<std::string>& name) {
  return name && !name->empty() ? *name : std::string("—");
}

}  // namespace

std::string order_key(const json::value& order) {
  std::string_view number = text_or_empty(order, "orderId");
  if (!number.empty()) return std::string(number);
  return store::doc_id(order).value_or("");
}

std::string order_status(const json::value& order) {
  std::string_view status = text_or_empty(order, "status");
  return status.empty() ? std::string("completed") : std::string(status);
}

bool order_matches(const json::value& order, const std::string& lowered) {
  return lowered.empty() || holds(order_key(order), lowered) || holds(text_or_empty(order, "tableNumber"), lowered);
}

Result<json::object> orders_page(const store::AppState& app, const auth::SessionState& session,
                                 const OrderQuery& query) {
  auto orders = newest_orders(app, session);
  if (!orders) return std::move(orders).take_error();
  json::array statuses;
  std::unordered_map<std::string, bool> met;
  for (const auto& o : *orders) {
    std::string status = order_status(o);
    if (met.emplace(status, true).second) statuses.emplace_back(status);
  }
  const std::uint64_t all = orders->size();
  const std::string lowered = lowered_search(query.search);
  const bool any_status = query.status.empty() || query.status == "All";
  orders->keep_if([&](const json::value& o) {
    return (any_status || order_status(o) == query.status) && order_matches(o, lowered);
  });
  json::object out = store::page_of(*orders, query.at);
  out["all"] = all;
  out["statuses"] = std::move(statuses);
  return out;
}

Result<json::object> register_page(const store::AppState& app, const auth::SessionState& session,
                                   const OrderQuery& query) {
  auto orders = newest_orders(app, session);
  if (!orders) return std::move(orders).take_error();
  RegisterNames names(app);
  // Who went in, over every order: each name as seller, then as completer.
  std::vector<std::pair<std::string, std::uint64_t>> people;
  std::unordered_map<std::string, std::size_t> at;
  auto person = [&](const std::string& name) -> std::pair<std::string, std::uint64_t>& {
    auto [it, fresh] = at.try_emplace(name, people.size());
    if (fresh) people.emplace_back(name, 0);
    return people[it->second];
  };
  for (const auto& o : *orders) {
    const auto completer = names.name(o, "completedBy", "completedByName");
    person(shown_name(names.name(o, "createdBy", "createdByName")));
    auto& done_by = person(shown_name(completer));
    const json::value* status = json::find(o, "status");
    const bool completed = !status || status->is_null() || (status->is_string() && status->get_string() == "completed");
    if (completed && completer) done_by.second += 1;
  }
  const std::string lowered = lowered_search(query.search);
  if (!lowered.empty())
    orders->keep_if([&](const json::value& o) {
      auto seller = names.name(o, "createdBy", "createdByName");
      auto completer = names.name(o, "completedBy", "completedByName");
      return holds(order_key(o), lowered) || (seller && holds(*seller, lowered)) || (completer && holds(*completer, lowered));
    });
  json::object out = store::page_of(*orders, query.at);
  // The page's rows carry the names looked up again.
  for (json::value& row : out["rows"].get_array()) {
    if (!row.is_object()) continue;
    for (auto [id_key, name_key] : {std::pair{"createdBy", "createdByName"}, std::pair{"completedBy", "completedByName"}})
      if (auto name = names.looked_up(row, id_key)) row.get_object()[name_key] = *name;
  }
  json::array who;
  for (auto& [name, completed] : people) who.push_back(json::object{{"name", name}, {"completed", completed}});
  out["people"] = std::move(who);
  return out;
}

}  // namespace vk::pos
