// Whole collections by name for the raw store commands. Only plain names
// (ASCII letters, digits, '_') reach the file operations: any other name is
// refused before a path is built, and nothing is read, created or written.
// No organisation is consulted and nothing is added to the documents.
#pragma once

#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::store {

// The refusal of a name that is not plain.
inline constexpr const char* kInvalidCollectionName = "Invalid collection name";

Result<json::array> read_collection(const AppState& app, std::string_view collection);
// Replaces the whole file by exactly these values.
Status write_collection(const AppState& app, std::string_view collection, const json::array& docs);

}  // namespace vk::store
