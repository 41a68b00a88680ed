// How a document of the `users` collection names its person: by `id` when
// the key is present (whatever its type), only otherwise by `clerkId`. A
// document matches a user id when that identity is a text equal to it.
#pragma once

#include <string_view>

#include "json/json.hpp"

namespace vk::auth {

const json::value* user_doc_identity(const json::value& doc);
bool user_doc_matches(const json::value& doc, std::string_view user_id);
// The member is a JSON string equal to the text.
bool text_member_is(const json::value& doc, std::string_view key, std::string_view text);

}  // namespace vk::auth
