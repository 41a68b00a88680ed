// Collection names and their file names.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vk::store {

// The fixed table, else the name followed by ".collection.json".
std::string collection_file_name(std::string_view collection);

// The 39 collections the store inspection reports, in table order.
extern const std::array<std::string_view, 39> KNOWN_COLLECTIONS;

// Not empty, only ASCII letters, digits and '_'.
bool is_plain_collection_name(std::string_view name);

}  // namespace vk::store
