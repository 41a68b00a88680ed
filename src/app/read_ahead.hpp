// The window's start-up reads ahead the collections its first screen reads
// (those the modules named through bridge::Registry::read_at_start), on the
// data root the set-up step opens, while the window and its web view start
// (store/read_ahead.hpp). Headless runners read only what their commands ask.
#pragma once

#include "bridge/registry.hpp"

namespace vk::app {

// Returns at once; nothing happens when the data root cannot be resolved
// (the set-up step reports it).
void read_ahead_at_start(const bridge::Registry& registry);

}  // namespace vk::app
