// Fiscalising sales and credit notes. A receipt is built and signed for the
// open fiscal day, submitted, and once the service has accepted it the fiscal
// state moves on (day and global counters, hash chain, day counters) and the
// POS order records the result. An accepted receipt is always answered as a
// success; a local step that fails after it adds a warning. When the service
// cannot be reached the sale completes unfiscalised, or the refund is
// recorded locally, each with its warning; nothing advances then.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "fiscal/fiscal_result.hpp"
#include "fiscal/outcome.hpp"
#include "fiscal/receipt.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::fiscal {

inline constexpr const char* kOrdersCollection = "pos_orders";

struct SubmittedReceipt {
  json::object result;  // FiscalSubmitResult
  json::array lines;    // the receipt's lines as sent
  std::optional<std::string> warning;
};

// `receipt` carries everything but the counters, which come from the state.
Outcome<SubmittedReceipt> submit_fiscal_receipt(const store::AppState& app, const json::object& settings,
                                                const json::object& state, ReceiptInput receipt);

FiscalResult fiscalise_sale(const store::AppState& app, const auth::SessionState& session,
                            const std::optional<std::string>& order_id, const std::string& invoice_no,
                            const json::array& items, const json::array& payments,
                            std::optional<bool> tax_enabled);
FiscalResult fiscalise_credit_note(const store::AppState& app, const auth::SessionState& session,
                                   const std::string& order_id, const std::optional<std::string>& receipt_notes);

// "Credit note for " and the order's `orderId`, else the given id.
std::string default_credit_note_notes(const json::object& order, std::string_view order_id);

}  // namespace vk::fiscal
