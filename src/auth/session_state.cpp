/*
 * Holds the session and the stamp of its file behind one mutex and hands out copies, so no caller
 * keeps a reference into the guarded data.
 */
#include "auth/session_state.hpp"

namespace vk::auth {

Result<std::optional<StoredSession>> SessionState::get() const {
  std::lock_guard lock(mu_);
  if (poisoned_) return err("session lock poisoned");
  return session_;
}

Status SessionState::set(std::optional<StoredSession> session) {
  std::lock_guard lock(mu_);
  if (poisoned_) return err("session lock poisoned");
  session_ = std::move(session);
  return {};
}

std::optional<SessionState::FileStamp> SessionState::file_seen() const {
  std::lock_guard lock(mu_);
  return file_seen_;
}

void SessionState::set_file_seen(std::optional<FileStamp> stamp) {
  std::lock_guard lock(mu_);
  file_seen_ = stamp;
}

// No method clears the flag, so get and set fail from then on.
void SessionState::poison() {
  std::lock_guard lock(mu_);
  poisoned_ = true;
}

}  // namespace vk::auth
