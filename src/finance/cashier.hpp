// The cashier register: money movements recorded at the till ("sale",
// "refund", "deposit", "withdrawal"). Creating one stamps the organisation,
// cashier and time, stores it, posts it to the ledger and mirrors it into
// payments; only the storing can fail. Transactions are never changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::finance {

Result<json::object> create_cashier_transaction(const store::AppState& app, const auth::SessionState& session,
                                                const json::value& data);

struct CashierFilters {
  std::optional<std::string> orgId;
  std::optional<std::string> cashierId;
  std::optional<std::string> startDate;  // a time text, or a bare date (the day's start)
  std::optional<std::string> endDate;    // a time text, or a bare date (the day's end)
  std::optional<std::uint64_t> limit;    // none: every selected transaction
};

// The organisation's transactions, newest `createdAt` first.
Result<store::OrgDocs> list_cashier_transactions(const store::AppState& app, const auth::SessionState& session,
                                              const CashierFilters& filters);

}  // namespace vk::finance
