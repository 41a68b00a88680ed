// Registers the currencies commands in the command table.
#pragma once

#include "bridge/registry.hpp"

namespace vk::currencies {

void register_commands(bridge::Registry& registry);

}  // namespace vk::currencies
