// Registers the payments commands in the command table.
#pragma once

#include "bridge/registry.hpp"

namespace vk::payments {

void register_commands(bridge::Registry& registry);

}  // namespace vk::payments
