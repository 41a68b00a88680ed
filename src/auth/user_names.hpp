// The name a person goes by in a users document, for every list that shows
// people of an organisation (HR and task members, the till's register).
#pragma once

#include <optional>
#include <string>

#include "json/json.hpp"

namespace vk::auth {

// The document's own first and last name, else its full name when that is
// more than its e-mail address; none otherwise.
std::optional<std::string> users_doc_own_name(const json::value& user);

// The document's own name (above; the account mirror writes the e-mail as
// the full name of an account without names); else the first and last name (or full name) kept in its metadata
// (the first of `metadata`, `public_metadata`, `publicMetadata` that it has,
// when that is an object). None when it names nobody, so that the caller
// falls back to the e-mail or the id.
std::optional<std::string> users_doc_name(const json::value& user);

}  // namespace vk::auth
