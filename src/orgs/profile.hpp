// The owner's organisation profile and the companies kept on this device.
// All three need the organisation's owner (auth::require_org_owner first).
#pragma once

#include <array>
#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::orgs {

inline constexpr std::array<std::string_view, 7> ORG_PROFILE_KEYS = {"name",    "email", "address", "taxId",
                                                                     "logoUrl", "phone", "website"};
inline constexpr std::array<std::string_view, 4> ORG_SETTINGS_KEYS = {"orgSettings", "notificationSettings",
                                                                      "themeSettings", "receiptDesignSettings"};

// Copies the profile and settings keys the patch holds into the caller's own
// organisation and answers the document: "Cannot update another
// organisation", "Organization not found". A patch that is not an object
// changes nothing (the collection is still written).
Result<json::value> update_org_profile(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view company_id, const json::value& patch);
// Every organisation document of the device.
Result<bridge::ApiResponse> list_local_companies(const store::AppState& app, const auth::SessionState& session);
// Removes another company the caller owns: success false "Cannot delete the
// company you are currently using", "Company not found", "Cannot delete a
// company of another owner".
Result<bridge::ApiResponse> delete_local_company(const store::AppState& app, const auth::SessionState& session,
                                                 std::string_view company_id);

}  // namespace vk::orgs
