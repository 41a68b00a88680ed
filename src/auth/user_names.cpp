/*
 * Picks a display name by trying sources in order and stopping at the first that yields one.
 * users_doc_name asks users_doc_own_name first and turns to the metadata only when that is empty;
 * both apply the rules of names_in.
 */
#include "auth/user_names.hpp"

#include "auth/text.hpp"
#include "core/unicode.hpp"

namespace vk::auth {

namespace {

// A text member that holds more than blanks, trimmed.
std::optional<std::string> visible(const json::value& v, std::string_view key) {
  const auto* s = json::find_string(v, key);
  if (!s) return std::nullopt;
  std::string t = unicode::trim(std::string(*s));
  // The literal word "undefined" counts as no name.
  if (t.empty() || t == "undefined") return std::nullopt;
  return t;
}

std::optional<std::string> first_visible(const json::value& v, std::string_view a, std::string_view b) {
  if (auto t = visible(v, a)) return t;
  return visible(v, b);
}

// First and last name of an object, else its full name unless that is the
// e-mail address of the document.
std::optional<std::string> names_in(const json::value& v, std::string_view email) {
  // Each part chooses its spelling separately, so firstName can pair with last_name.
  std::string joined = joined_name(first_visible(v, "firstName", "first_name"), first_visible(v, "lastName", "last_name"));
  if (!joined.empty()) return joined;
  auto full = visible(v, "fullName");
  // Any full name with an at sign is passed over, even if it differs from the e-mail.
  if (full && *full != email && full->find('@') == std::string::npos) return full;
  return std::nullopt;
}

std::string email_of(const json::value& user) {
  const auto* email = json::find_string(user, "email");
  return email ? std::string(*email) : std::string();
}

}  // namespace

std::optional<std::string> users_doc_own_name(const json::value& user) {
  if (!user.is_object()) return std::nullopt;
  return names_in(user, email_of(user));
}

std::optional<std::string> users_doc_name(const json::value& user) {
  if (auto name = users_doc_own_name(user)) return name;
  if (!user.is_object()) return std::nullopt;
  const std::string email = email_of(user);
  for (const char* key : {"metadata", "public_metadata", "publicMetadata"}) {
    const json::value* meta = json::find(user, key);
    if (!meta) continue;
    // The first key present decides: a null metadata ends the search even when publicMetadata
    // holds a name.
    if (!meta->is_object()) return std::nullopt;
    return names_in(*meta, email);
  }
  return std::nullopt;
}

}  // namespace vk::auth
