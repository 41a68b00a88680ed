// Newest first by createdAt compared as text (bytes); a missing or non-text
// createdAt counts as the empty text and comes last. Stable.
#pragma once

#include "json/json.hpp"

namespace vk::user_requests {

void sort_docs_by_created_at_desc(json::array& docs);

}  // namespace vk::user_requests
