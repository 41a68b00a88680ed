// Invoices, one document of `invoices` each. An invoice is posted to the
// ledger once, as money receivable, when a create or update leaves it "sent"
// or "paid" (under its `invoiceId` text, else its `_id`). Once issued, its
// `invoiceId` can no longer be changed by a patch. Found by `_id` or
// `invoiceId`.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::finance {

Result<json::object> create_invoice(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& data);
// The invoice, or null when none of the organisation's matches.
Result<json::value> get_invoice(const store::AppState& app, const auth::SessionState& session, const std::string& id);
Result<json::object> update_invoice(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& id, const json::value& patch);
Result<bool> delete_invoice(const store::AppState& app, const auth::SessionState& session, const std::string& id);
// Created inside the range (start as given, end moved to its day's last
// millisecond), newest `createdAt` first.
Result<store::OrgDocs> list_invoices(const store::AppState& app, const auth::SessionState& session,
                                  const std::optional<std::string>& org_id, const std::optional<std::string>& start,
                                  const std::optional<std::string>& end);

// Posts the invoice when its status is "sent" or "paid".
void post_invoice_if_issued(const store::AppState& app, std::string_view org_id, const json::value& invoice);

}  // namespace vk::finance
