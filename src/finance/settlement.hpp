// Invoice settlement: a completed payment against an invoice marks it
// "paid" once the completed payments recorded under the same invoice id
// text cover its total (no tolerance), and then posts it as issued (the
// posting adds nothing when it is already in the ledger). Reports nothing.
#pragma once

#include <optional>
#include <string_view>

#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// Sum of `amount` over the payments with this `invoiceId` and status "completed".
double sum_completed_payments_for_invoice(const json::array& payments, std::string_view invoice_id);

// The invoice the payment settles, marked "paid" and not written: judged
// with the payment in place of the stored one with its `_id` (or added when
// there is none). None when the payment is not completed, names no invoice
// of the organisation, or the completed payments fall short of the total.
std::optional<json::object> invoice_settled_by(const store::AppState& app, std::string_view org_id,
                                               const json::object& payment);

}  // namespace vk::finance
