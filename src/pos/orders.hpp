// Point-of-sale orders (collection `pos_orders`). An order is created
// "pending" with a new `_id`, the session's `orgId`, an order id
// "ORD-{epoch ms}" and the creator's name; the page never sets `_id`,
// `orgId`, `companyId`, `orderId`, `status` or `createdAt`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::pos {

inline constexpr const char* kOrders = "pos_orders";

// "Invalid order payload" when data is not an object (after the session).
// An order sent with its VAT switch (`taxEnabled`, a bool) stores the
// subtotal, tax, total and line amounts its lines work out to
// (sale/figures.hpp), whatever figures it carried, and is refused with
// "Invalid order payload" when a line has no number for its price or
// quantity, or is no sale; any other order keeps its figures, at cents.
Result<json::value> create_pos_order(const store::AppState& app, const auth::SessionState& session,
                                     const json::value& data);
// The organisation's orders, newest first by `createdAt` text, at most limit.
Result<store::OrgDocs> list_pos_orders(const store::AppState& app, const auth::SessionState& session,
                                       std::uint64_t limit);
// list_pos_orders with `createdByName` and `completedByName` looked up again
// in `users` (an unreadable `users` keeps the stored names); nothing written.
Result<json::value> get_register_activity(const store::AppState& app, const auth::SessionState& session,
                                          std::uint64_t limit);

// The display name of a user id among `users` documents (matched by
// `clerkId`, `id` or `_id`), or none.
std::optional<std::string> pos_user_name(const json::array& users, std::string_view id);

}  // namespace vk::pos
