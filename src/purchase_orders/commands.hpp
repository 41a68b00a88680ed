// Registers the purchase_orders commands in the command table.
#pragma once

#include "bridge/registry.hpp"

namespace vk::purchase_orders {

void register_commands(bridge::Registry& registry);

}  // namespace vk::purchase_orders
