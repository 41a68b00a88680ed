// A local account of this device, as kept in secrets/offline-users.json.
// E-mail and user name are stored trimmed and lower-cased and are unique on
// the device; the password is kept only as its digest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.hpp"

namespace vk::auth {

struct OfflineUser {
  std::string id;
  std::optional<std::string> username;
  std::string email;
  std::string passwordHash;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> companyId;
  json::value metadata;  // object of the account's settings (role, companyName, allowedModules, ...)
  std::int64_t createdAt = 0;  // epoch milliseconds
};

// The profile picker's display name: first and last name joined and trimmed,
// else the user name, else the e-mail address before its at sign (the whole
// address when it has none).
std::string user_display_name(const OfflineUser& account);

}  // namespace vk::auth
