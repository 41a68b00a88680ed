// Time text with the clock's real milliseconds ("2024-05-01T09:30:00.123Z"),
// written by the inventory and point-of-sale records. Its fixed width keeps
// text order equal to time order; a clock before 1970 gives epoch 0.
#pragma once

#include <cstdint>
#include <string>

namespace vk::inventory {

std::string now_iso_millis();
std::string iso_millis_from(std::int64_t epoch_millis);

}  // namespace vk::inventory
