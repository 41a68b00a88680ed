// Members of an organisation: the `users` documents for which
// auth::user_doc_in_org holds, listed as ListedMember (the document with
// `fullName` and, when known, `email` filled in; store::add_member_display_fields).
#pragma once

#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::users {

// The organisation's members in stored order; the store's error when `users`
// cannot be read.
Result<json::array> list_members(const store::AppState& app, std::string_view company_id);
// Every document as a ListedMember, in order.
json::array listed_members(json::array docs);

}  // namespace vk::users
