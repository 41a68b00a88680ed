// Whole collections by name for the raw store commands. Only plain names
// (ASCII letters, digits, '_') reach the file operations: any other name is
// refused before a path is built, and nothing is read, created or written.
// No organisation is consulted and nothing is added to the documents.
#pragma once

#include <functional>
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

// Which documents belong to the caller's organisation.
using BelongsToOrg = std::function<bool(const json::value&)>;

// Only the documents that belong.
Result<json::array> read_org_collection(const AppState& app, std::string_view collection, const BelongsToOrg& belongs);
// Replaces the documents that belong by `docs`: every other document stays
// as it is, in its order, and `docs` follow them. A document of `docs` whose
// `_id` one of those others already has refuses the whole write
// (kIdOfAnotherOrg): an id names one document of the collection.
inline constexpr const char* kIdOfAnotherOrg = "Document id belongs to another organisation";
Status write_org_collection(const AppState& app, std::string_view collection, const json::array& docs,
                            const BelongsToOrg& belongs);

}  // namespace vk::store
