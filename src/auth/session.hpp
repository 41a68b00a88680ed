// The stored session: secrets/session.json (pretty-printed StoredSession,
// replaced atomically, mode 0600) and its copy inside SessionState.
//
// A session counts for 24 hours after sign-in: while now - timestamp is at
// most 86,400,000 ms (a timestamp in the future counts). Reads never extend
// or delete a session; only the next start-up deletes an expired file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "auth/account.hpp"
#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "store/intent.hpp"
#include "store/paths.hpp"

namespace vk::auth {

inline constexpr std::int64_t kSessionMillis = 86'400'000;

std::filesystem::path session_file(const std::filesystem::path& secrets_dir);

std::string session_text(const StoredSession& s);
Result<StoredSession> parse_session(std::string_view text);
// now - timestamp <= 24 hours.
bool session_valid(const StoredSession& s, std::int64_t now_ms);
// The clock in epoch milliseconds, 0 before 1970.
std::int64_t clock_millis();

// A session of the account beginning now.
StoredSession new_session(std::string_view user_id, std::string_view email);
// The session file's text as a step of the intent (the memory is set once
// the intent is committed).
void stage_session(store::Intent& intent, const StoredSession& s);

// Writes the file first, then the memory ("session lock poisoned" after the
// file was written). A failed write leaves the memory as it was.
Status save_session(const std::filesystem::path& secrets_dir, SessionState& state, std::string_view user_id,
                    std::string_view email);
// The valid session, or none (also for a poisoned lock).
std::optional<StoredSession> current_session(const SessionState& state);
// The account of the valid session, or none (also when the accounts file
// cannot be read or the account is gone).
std::optional<OfflineUser> session_user(const store::AppState& app, const SessionState& state);
// The file is the computer's one session: when it is gone (a sign-out) or
// names another person (their sign-in), in this process or any other on the
// data root, the session this process holds ends. Asked before every
// command; an unchanged file is not read again.
void follow_session_file(const std::filesystem::path& secrets_dir, SessionState& state);
// Deletes the file when it exists, then clears the memory.
Status sign_out(const std::filesystem::path& secrets_dir, SessionState& state);

}  // namespace vk::auth
