/*
 * Reads the whole users collection, keeps one organisation's documents and fills in their display
 * fields.
 */
#include "users/members.hpp"

#include "auth/guards.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"

namespace vk::users {

json::array listed_members(json::array docs) {
  for (auto& d : docs) d = store::add_member_display_fields(std::move(d));
  return docs;
}

Result<json::array> list_members(const store::AppState& app, std::string_view company_id) {
  auto docs = store::read_docs(app, "users");
  if (!docs) return std::move(docs).take_error();
  // Filtering first means display fields are worked out only for the members that are returned.
  return listed_members(
      store::filter_docs(std::move(*docs), [&](const json::value& d) { return auth::user_doc_in_org(d, company_id); }));
}

}  // namespace vk::users
