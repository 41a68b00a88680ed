// Payments, one document of `payments` each: recorded on the finance page
// or mirrored from sales and cashier transactions (`sourceType` "pos",
// "cashier"). A completed payment that is not a mirror is posted once; a
// completed payment against an invoice may settle it. Listing the
// organisation's payments first runs the sale and cashier mirrors.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::finance {

Result<json::object> create_payment(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& data);
// Found by `_id` alone.
Result<json::object> update_payment(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& id, const json::value& patch);
// Recorded under exactly this invoice id text, newest first.
Result<store::OrgDocs> list_payments_for_invoice(const store::AppState& app, const auth::SessionState& session,
                                              const std::string& invoice_id);
// Every payment after mirroring, newest first.
Result<store::OrgDocs> list_payments(const store::AppState& app, const auth::SessionState& session,
                                  const std::optional<std::string>& org_id);

void post_payment_if_completed(const store::AppState& app, std::string_view org_id, const json::value& payment);

}  // namespace vk::finance
