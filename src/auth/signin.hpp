// Sign-in by e-mail or user name (trimmed, case-insensitive) and password
// (exactly as typed), and the current user. A rejected sign-in never leaves
// anybody signed in: when the users mirror cannot be refreshed after the
// session was stored, the session is withdrawn before the error is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::auth {

// The AuthResult text, or "Invalid email/username or password" / a failed
// step's text.
Result<std::string> login(const store::AppState& app, SessionState& session, std::string_view identifier,
                          std::string_view password);
// The AuthResult text of the signed-in account, or none.
std::optional<std::string> current_user(const store::AppState& app, const SessionState& session);

// Removes the stored session from disk and memory, ignoring failures; used
// to undo a session that a failed operation had already stored.
void withdraw_session(const store::AppState& app, SessionState& session);

}  // namespace vk::auth
