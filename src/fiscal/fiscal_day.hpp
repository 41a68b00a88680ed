// The fiscal day and the device's link to the service: ping, configuration
// sync, status refresh, opening and closing the day, and making sure a day
// is open before a receipt. Receipts are accepted only inside an open day
// ("FiscalDayOpened", or "FiscalDayCloseFailed" after a failed close); a
// day's counters, receipt counter and hash chain start empty at its opening
// and are emptied again only once the service reports the day closed.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "fiscal/outcome.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::fiscal {

// The service's Ping answer.
Outcome<json::value> ping_fiscal_device(const store::AppState& app, const auth::SessionState& session);
// The GetConfig answer, after its taxpayer data, taxes and QR base are stored.
Outcome<json::value> sync_fiscal_config(const store::AppState& app, const auth::SessionState& session);
// {status, state}: the service's day number and status copied into the state.
Outcome<json::value> refresh_fiscal_status(const store::AppState& app, const auth::SessionState& session);
// {result, state}: opens the next day once the service reports the last closed.
Outcome<json::value> open_fiscal_day(const store::AppState& app, const auth::SessionState& session);
// {result, state}: sends the signed counters, waits 1.5 s and reads the status.
Outcome<json::value> close_fiscal_day(const store::AppState& app, const auth::SessionState& session);

// The organisation's state with an open day, opening one when needed.
Outcome<json::object> ensure_fiscal_day_open(const store::AppState& app, const auth::SessionState& session,
                                             std::string_view org_id);

bool day_is_open(std::string_view status);

}  // namespace vk::fiscal
