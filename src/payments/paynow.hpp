// Mobile-money payment requests of the point of sale (collection
// `plan_payments`). No gateway is ever contacted: a request is recorded
// locally as "pending", and the first poll moves it to "processing". The
// feature is on only while PAYNOW_INTEGRATION_ID holds a non-blank value.
//
// Both operations give either the reply (an envelope, "success" false for
// the business refusals) or an error text by which the command is refused:
// the session and owner checks, "Payment not found", failed reads and writes.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/records.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::payments {

inline constexpr const char* kPlanPayments = "plan_payments";

// Owner only. "Cannot initiate payment for another organization",
// "PayNow is not configured for desktop (optional — use cash/card)."
Result<bridge::ApiResponse> initiate_pos_paynow_payment(const store::AppState& app,
                                                        const auth::SessionState& session,
                                                        const bridge::InitiatePosPaynowPaymentInput& input);

// {paid, response, status}; "Unauthorized" for another organisation's request.
Result<bridge::ApiResponse> check_paynow_payment(const store::AppState& app, const auth::SessionState& session,
                                                 std::string_view payment_id);

}  // namespace vk::payments
