// What every accounting and finance handler shares: binding the two states
// first, and a service result as the reply envelope (its value as `data`,
// or its error text with "success" false).
#pragma once

#include <utility>

#include "auth/session_state.hpp"
#include "bridge/call.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

struct BoundStates {
  const store::AppState& app;
  const auth::SessionState& session;
};

// Binds `app`, then `session`.
inline BoundStates bind_states(bridge::Call& c) {
  auto& app = c.state<store::AppState>("app");
  auto& session = c.state<auth::SessionState>("session");
  return {app, session};
}

template <class T>
bridge::ApiResponse envelope(Result<T> r) {
  if (!r) return bridge::ApiResponse::fail(r.error());
  return bridge::ApiResponse::ok(json::value(std::move(r).value()));
}

}  // namespace vk::accounting
