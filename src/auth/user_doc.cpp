/*
 * Finds whom a users document names and compares its text members strictly.
 */
#include "auth/user_doc.hpp"

namespace vk::auth {

const json::value* user_doc_identity(const json::value& doc) {
  if (const json::value* id = json::find(doc, "id")) return id;
  return json::find(doc, "clerkId");
}

bool user_doc_matches(const json::value& doc, std::string_view user_id) {
  const json::value* id = user_doc_identity(doc);
  // With {"id": 7, "clerkId": "u1"}, "u1" does not match: the number under id already hides
  // clerkId.
  return id && id->is_string() && id->get_string() == user_id;
}

bool text_member_is(const json::value& doc, std::string_view key, std::string_view text) {
  const auto* s = json::find_string(doc, key);
  return s && *s == text;
}

}  // namespace vk::auth
