// The set-up step, run once before any command is delivered: resolve the
// data root and create its folders, restore the stored session, then
// register AppState and SessionState, each only if none is registered yet.
#pragma once

#include "bridge/registry.hpp"
#include "core/result.hpp"

namespace vk::app {

Status setup(bridge::States& states);

}  // namespace vk::app
