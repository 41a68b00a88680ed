// Shared predicates and mappings over documents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace vk::store {

bool member_text_equals(const json::value& doc, std::string_view member, std::string_view text);
bool status_matches(const json::value& doc, const std::optional<std::string>& status);
bool cashier_matches(const json::value& doc, const std::optional<std::string>& cashier_id);
bool in_time_range(const json::value& doc, std::string_view member, std::optional<std::int64_t> lower,
                   std::optional<std::int64_t> upper);
// Returns copies of at most limit matches, in the order of orgs; an organisation without a name
// text never matches.
json::array org_name_search(const json::array& orgs, std::string_view prepared_query, std::uint64_t limit);
bool contact_matches(const json::value& contact, std::string_view lowered_query);
bool article_matches(const json::value& article, std::string_view lowered_query);
bool member_matches_value(const json::value& doc, std::string_view member, std::string_view value);
// Takes the user by value, so a caller done with it can move it in; anything but an object comes
// back unchanged.
json::value add_member_display_fields(json::value user);
std::vector<std::string> clean_module_list(const std::vector<std::string>& entries);
json::object override_file_summary(const json::value& doc);

// Keeps the elements for which pred holds, in order.
template <class Pred>
json::array filter_docs(json::array docs, Pred pred) {
  json::array out(docs.storage());  // same storage: the kept documents move, never copy
  // Room for every element up front means the array never regrows, which in an arena would leave
  // the outgrown blocks taken until the arena itself goes.
  out.reserve(docs.size());
  for (auto& d : docs)
    if (pred(d)) out.push_back(std::move(d));
  // The result shares ownership of the storage, so it stays valid after docs is gone.
  return out;
}

}  // namespace vk::store
