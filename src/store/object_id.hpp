// Record ids from the operating system's random source. A failing source
// never gives an id of zeros: try_new_object_id answers an error, and
// new_object_id (time.hpp) throws std::runtime_error with that text.
#pragma once

#include <string>

#include "core/result.hpp"

namespace vk::store {

Result<std::string> try_new_object_id();

}  // namespace vk::store
