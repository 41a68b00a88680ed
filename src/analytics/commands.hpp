// The analytics command table.
#pragma once

#include "bridge/registry.hpp"

namespace vk::analytics {

void register_commands(bridge::Registry& r);

}  // namespace vk::analytics
