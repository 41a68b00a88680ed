// Invoice settlement: a completed payment against an invoice marks it
// "paid" once the completed payments recorded under the same invoice id
// text cover its total (no tolerance), and then posts it as issued (the
// posting writes nothing when it is already in the ledger). Reports nothing.
#pragma once

#include <string_view>

#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// Sum of `amount` over the payments with this `invoiceId` and status "completed".
double sum_completed_payments_for_invoice(const json::array& payments, std::string_view invoice_id);

// `invoice_id` and `status` are the payment's members (null when absent).
void mark_invoice_paid_if_settled(const store::AppState& app, std::string_view org_id, const json::value* invoice_id,
                                  const json::value* status);

}  // namespace vk::finance
