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

void SessionState::poison() {
  std::lock_guard lock(mu_);
  poisoned_ = true;
}

}  // namespace vk::auth
