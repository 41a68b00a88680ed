// Organisation-scoped changes of stored records, and the clean copy of a
// page's patch. Only a document of the organisation is ever changed or
// removed, whatever another organisation's documents hold.
#pragma once

#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

// Shallow patch of the organisation's first document with the id: every key
// of the patch replaces the stored one, nothing is removed. "Document not
// found" when the organisation has none, "Invalid document" when it is not
// an object; nothing is written on failure.
Result<json::object> update_org_doc(const store::AppState& app, std::string_view collection,
                                    std::string_view org_id, std::string_view id, const json::object& patch);

// Removes the organisation's documents with the id; false (nothing written)
// when it has none.
Result<bool> delete_org_doc(const store::AppState& app, std::string_view collection, std::string_view org_id,
                            std::string_view id);

// What a page may not set: `_id`, `orgId`, `companyId`, `createdAt`, and for
// records also `sourceType`, `sourceRef`, `sourceId` (written by the mirrors
// alone).
enum class PatchKind { Settings, Record };
json::object without_owned_keys(json::object doc, PatchKind kind);

}  // namespace vk::accounting
