// The two fiscal records of an organisation: its device settings
// (`zimra_fiscal_settings`) and its fiscal day state (`zimra_fiscal_state`).
// A record is the first document whose `orgId` is a text equal to the
// organisation's id; records carry no `_id`, and reading never creates one.
// The activation key, the certificate and the private key are secrets: they
// are stored as given (the collection file is encrypted) and never returned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/guards.hpp"
#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "fiscal/transport.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::fiscal {

inline constexpr const char* kSettingsCollection = "zimra_fiscal_settings";
inline constexpr const char* kStateCollection = "zimra_fiscal_state";

inline constexpr const char* kDayClosed = "FiscalDayClosed";
inline constexpr const char* kDayOpened = "FiscalDayOpened";
inline constexpr const char* kDayCloseInitiated = "FiscalDayCloseInitiated";
inline constexpr const char* kDayCloseFailed = "FiscalDayCloseFailed";

Result<std::optional<json::object>> load_fiscal_settings(const store::AppState& app, std::string_view org_id);
// The stored state, or the default one (not stored).
Result<json::object> load_fiscal_state(const store::AppState& app, std::string_view org_id);
json::object default_fiscal_state(std::string_view org_id);
// Replaces the organisation's record whole ("Missing orgId in fiscal state"
// unless the state is an object with a text orgId).
Status save_fiscal_state(const store::AppState& app, const json::value& state);
// Merges the fields into the organisation's record, or appends a new one.
Status upsert_org_record(const store::AppState& app, std::string_view collection, std::string_view org_id,
                         const json::object& fields);

// Reading rules of the settings.
std::string settings_environment(const json::object& settings);  // "test" when not a text
std::int64_t settings_device_id(const json::object& settings);    // 0 when not a whole number
std::string state_day_status(const json::object& state);          // "FiscalDayClosed" when not a text
FiscalDeviceCredentials fiscal_device_credentials(const json::object& settings);

// The settings as the page may see them: the secrets replaced by
// `hasCertificate`, `hasPrivateKey` and `hasActivationKey`.
json::object settings_view(const json::object& settings);

// The stored record (or the first values) with the patch's keys over it,
// `orgId` and `updatedAt` set, stored.
// The organisation's owner, refused with "Only the organisation owner can change fiscal settings".
Result<auth::SessionContext> require_fiscal_owner(const store::AppState& app, const auth::SessionState& session);
Status store_settings_patch(const store::AppState& app, std::string_view org_id, const json::value& patch);

// What saving settings that switch fiscalisation on without a device
// certificate answers: sales wait for the device.
inline constexpr const char* kSalesWaitForDevice =
    "ZIMRA settings saved. Fiscalisation is on but no device certificate is stored: sales will wait until the "
    "device is registered, then they can be fiscalised from the order history.";

// The bodies of fiscal_get_settings_cmd ({settings, state}) and
// fiscal_update_settings_cmd (null, or {notice} when sales will wait for the
// device to be registered).
Result<json::value> get_fiscal_settings(const store::AppState& app, const auth::SessionState& session);
Result<json::value> update_fiscal_settings(const store::AppState& app, const auth::SessionState& session,
                              const json::value& patch);

}  // namespace vk::fiscal
