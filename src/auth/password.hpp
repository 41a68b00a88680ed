// Password digests of local accounts.
//   New digests: argon2id in libsodium's self-describing text ("$argon2id$...").
//   Older accounts hold 64 lower-case hex digits, the unsalted SHA-256 of the
//   password; those still verify (compared in constant time).
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vk::auth {

// The digest stored for a new password; fails only when hashing cannot run
// (for example when memory runs out).
Result<std::string> hash_password(std::string_view password);
// Lower-case hex SHA-256 of the password's bytes (the older stored form).
std::string hash_password_hex(std::string_view password);
// Whether the password matches a stored digest of either form. Never fails.
bool verify_password_hex(std::string_view password, std::string_view stored);

}  // namespace vk::auth
