// The clean copy of a page's payload or patch: the keys the back end owns
// are dropped, so a page can never move a record to another organisation,
// re-date its creation, or pose as a mirror.
#pragma once

#include "json/json.hpp"

namespace vk::accounting {

// Always dropped: `_id`, `orgId`, `companyId`, `createdAt`; for records also
// `sourceType`, `sourceRef`, `sourceId` (written by the mirrors alone).
enum class PatchKind { Settings, Record };
json::object without_owned_keys(json::object doc, PatchKind kind);

}  // namespace vk::accounting
