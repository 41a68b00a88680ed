// Registers the receipt commands in the command table.
#pragma once

#include "bridge/registry.hpp"

namespace vk::receipt {

void register_commands(bridge::Registry& registry);

}  // namespace vk::receipt
