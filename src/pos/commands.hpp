// Registers the pos commands in the command table.
#pragma once

#include "bridge/registry.hpp"

namespace vk::pos {

void register_commands(bridge::Registry& registry);

}  // namespace vk::pos
