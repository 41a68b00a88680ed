// The signed-in person's own profile. It is read from the local account, its
// metadata and the person's users document (the first whose clerkId, else
// whose id, is the account id); an update writes the users document and the
// first and last name of the local account.
//
// UserProfile, keys in this order (the last six only when they have a value):
//   id, email, firstName, lastName, username, phone, imageUrl, role,
//   companyId, companyName
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "bridge/records.hpp"
#include "bridge/reply.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::user_profile {

struct UserProfile {
  std::string id;
  std::string email;
  std::string firstName;
  std::string lastName;
  std::optional<std::string> username;
  std::optional<std::string> phone;
  std::optional<std::string> imageUrl;
  std::optional<std::string> role;
  std::optional<std::string> companyId;
  std::optional<std::string> companyName;
};

std::string profile_text(const UserProfile& p);
std::optional<std::size_t> find_user_doc_for_account(const json::array& users, std::string_view account_id);

// Failures are envelopes with success false.
bridge::ApiResponse get_user_profile(const store::AppState& app, const auth::SessionState& session);
// "First name is required", "Username is already taken" (another users
// document bears it, A-Z compared without case).
bridge::ApiResponse update_user_profile(const store::AppState& app, const auth::SessionState& session,
                                        const bridge::UserProfileInput& input);
// The name to greet the person by; "User" when the profile cannot be read.
std::string get_profile_display_name(const store::AppState& app, const auth::SessionState& session);

}  // namespace vk::user_profile
