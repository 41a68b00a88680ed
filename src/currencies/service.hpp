// The currency commands' operations. Every one first needs a signed-in
// session with a company (its text otherwise); nothing else of the session
// is used. The list, the rate reply, the conversion and the rate update
// seed the four default currencies into an empty collection first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/records.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::currencies {

// Every currency, by `code` ascending.
Result<json::value> list_currencies(const store::AppState& app, const auth::SessionState& session);
// The document or null.
Result<json::value> get_currency(const store::AppState& app, const auth::SessionState& session,
                                 std::string_view currency_id);
// By the upper-cased code; the document or null.
Result<json::value> get_currency_by_code(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view code);
// "Currency code is required". The code is trimmed and upper-cased; its
// rate (1.0 when new) is put in the table, best effort.
Result<json::value> create_currency(const store::AppState& app, const auth::SessionState& session,
                                    const bridge::CurrencyInput& data);
// Null for an unknown id; "Invalid currency payload".
Result<json::value> update_currency(const store::AppState& app, const auth::SessionState& session,
                                    std::string_view currency_id, const json::value& data);
// False for an unknown id; "Cannot delete base currency (USD)". The code's
// rate leaves the table, best effort.
Result<json::value> delete_currency(const store::AppState& app, const auth::SessionState& session,
                                    std::string_view currency_id);
// {lastUpdated, rates} of the base document.
Result<json::value> get_usd_exchange_rates(const store::AppState& app, const auth::SessionState& session);
// Replaces the whole table (codes upper-cased, the base at 1.0); the base
// document as written, or null.
Result<json::value> update_exchange_rates(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& rates, const std::optional<std::string>& base);
// {amount, from, to}: amount / rate(from) * rate(to), USD's rate left out.
// "Exchange rates not available", "Currency not found in rate table".
Result<json::value> convert_currency(const store::AppState& app, const auth::SessionState& session, double amount,
                                     std::string_view from_code, std::string_view to_code);

}  // namespace vk::currencies
