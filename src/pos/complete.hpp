// Completing a point-of-sale order. Only a pending order (or one without a
// status) completes: it is taken out of stock (items, then movements), set
// "completed" and written, then posted to the ledger once and mirrored into
// the finance payments once. Completing a completed order answers it as it
// is and writes nothing; a refunded one answers "Order already refunded".
// Every check comes before the first write, and when writing the order
// fails after the stock was deducted, the stock is put back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::pos {

// "Order not found", "Order already refunded", "Order is not pending", the
// stock deduction's texts and the store's read and write errors. A failed
// payment mirror is reported on standard error and does not fail it.
Result<json::value> complete_pos_order(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view order_id, std::string_view method,
                                       const std::optional<std::string>& reference);

}  // namespace vk::pos
