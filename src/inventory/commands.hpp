// Registers the inventory commands in the command table.
#pragma once

#include "bridge/registry.hpp"

namespace vk::inventory {

void register_commands(bridge::Registry& registry);

}  // namespace vk::inventory
