// The shell operations that need no window: the application's identity,
// path text helpers and the event facility's bookkeeping. Window and web
// view operations are answered by the desktop shell itself.
#pragma once

#include <optional>

#include "bridge/reply.hpp"
#include "json/json.hpp"
#include "shell_core/permissions.hpp"

namespace vk::shell {

// The answer of a granted operation that needs no window; nullopt when the
// operation belongs to the window or web view facilities.
std::optional<bridge::Answer> run_pure_shell_operation(const ShellOperation& op, const json::value& args);

}  // namespace vk::shell
