/*
 * Tests documents against filter values and search text, and builds the few display shapes derived
 * from them, using only its arguments and keeping no state between calls. Most tests look a member
 * up through text_of and then decide what missing text means, and they differ there: the cashier
 * and time tests keep a document they can't judge, while the status and value tests drop it. The
 * searches lower only the document's side, so the caller must pass a query that is already
 * lowered.
 */
#include "store/filters.hpp"

#include "core/unicode.hpp"
#include "store/docs.hpp"
#include "store/time.hpp"

namespace vk::store {

namespace {

// The member's text, or nullptr when it has none.
const boost::json::string* text_of(const json::value& doc, std::string_view member) {
  return json::find_string(doc, member);
}

// The view points into the document, so it must not outlive it or a change to that member.
std::string_view text_or_empty(const json::value& doc, std::string_view member) {
  const auto* t = text_of(doc, member);
  return t ? std::string_view(*t) : std::string_view();
}

// An empty query is found in any text, the empty one included.
bool lowered_contains(std::string_view text, std::string_view lowered_query) {
  return unicode::ascii_lower(text).find(lowered_query) != std::string::npos;
}

}  // namespace

// A document without the text equals nothing, not even an empty text.
bool member_text_equals(const json::value& doc, std::string_view member, std::string_view text) {
  const auto* t = text_of(doc, member);
  return t && *t == text;
}

// No status and "all" both switch the filter off; any other value, even an empty one, drops
// documents without a status text.
bool status_matches(const json::value& doc, const std::optional<std::string>& status) {
  if (!status || *status == "all") return true;
  return member_text_equals(doc, "status", *status);
}

// Only an id that can be read and differs drops the document.
bool cashier_matches(const json::value& doc, const std::optional<std::string>& cashier_id) {
  if (!cashier_id) return true;
  const json::value* m = json::find(doc, "cashierId");
  if (!m) return true;
  auto id = record_id_text(*m);
  if (!id) return true;
  return *id == *cashier_id;
}

bool in_time_range(const json::value& doc, std::string_view member, std::optional<std::int64_t> lower,
                   std::optional<std::int64_t> upper) {
  const auto* t = text_of(doc, member);
  if (!t) return true;
  auto time = parse_iso_millis(*t);
  // No time, or the time 0, keeps the document whatever the bounds.
  if (!time || *time == 0) return true;
  // Both bounds are inclusive: with 1000 and 2000, the times 1000 and 2000 stay and 2001 goes.
  if (lower && *time < *lower) return false;
  if (upper && *time > *upper) return false;
  return true;
}

json::array org_name_search(const json::array& orgs, std::string_view prepared_query, std::uint64_t limit) {
  json::array out;
  // The limit is tested after an element is added, so without this line a limit of 0 would still
  // return one match.
  if (limit == 0) return out;
  for (const auto& org : orgs) {
    const auto* name = text_of(org, "name");
    if (!name || unicode::to_lower(*name).find(prepared_query) == std::string::npos) continue;
    out.push_back(org);
    if (out.size() >= limit) break;
  }
  return out;
}

bool contact_matches(const json::value& contact, std::string_view lowered_query) {
  if (const auto* name = text_of(contact, "name"); name && lowered_contains(*name, lowered_query)) return true;
  if (const auto* company = text_of(contact, "company"); company && lowered_contains(*company, lowered_query))
    return true;
  const json::value* emails = json::find(contact, "emails");
  if (emails && emails->is_array())
    for (const auto& e : emails->get_array())
      if (e.is_string() && lowered_contains(e.get_string(), lowered_query)) return true;
  return false;
}

// A missing member is searched as empty text, so an empty query matches every article, whereas
// contact_matches needs at least one text to be there.
bool article_matches(const json::value& article, std::string_view lowered_query) {
  for (const char* member : {"title", "content", "category"})
    if (lowered_contains(text_or_empty(article, member), lowered_query)) return true;
  return false;
}

bool member_matches_value(const json::value& doc, std::string_view member, std::string_view value) {
  const json::value* m = json::find(doc, member);
  if (!m) return false;
  if (m->is_string()) return m->get_string() == value;
  // The member may hold the id itself or an object carrying it; both forms compare equal to the
  // same value.
  if (m->is_object()) {
    auto id = doc_id(*m);
    return id && *id == value;
  }
  return false;
}

json::value add_member_display_fields(json::value user) {
  if (!user.is_object()) return user;
  std::optional<std::string> email;
  if (const auto* e = text_of(user, "email")) {
    email = std::string(*e);
  } else if (const json::value* list = json::find(user, "emailAddresses");
             list && list->is_array() && !list->get_array().empty()) {
    // Only the first list entry is looked at, and only when the user has no email text of its own.
    if (const auto* addr = text_of(list->get_array()[0], "emailAddress")) email = std::string(*addr);
  }
  const std::string_view first = text_or_empty(user, "firstName");
  const std::string_view last = text_or_empty(user, "lastName");
  std::string display;
  if (!first.empty() || !last.empty()) {
    // The trim drops the joining space when one name is missing: "Ann" and "" give "Ann".
    display = unicode::trim(std::string(first) + " " + std::string(last));
  } else if (email) {
    // Without an '@' find gives npos, and the whole text becomes the name.
    display = email->substr(0, email->find('@'));
  } else {
    display = "Unknown User";
  }
  json::object& o = user.get_object();
  o["fullName"] = display;
  if (email) o["email"] = *email;
  return user;
}

std::vector<std::string> clean_module_list(const std::vector<std::string>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const auto& e : entries) {
    // Entries that are blank after trimming go; order and duplicates stay.
    std::string t = unicode::trim(e);
    if (!t.empty()) out.push_back(std::move(t));
  }
  return out;
}

json::object override_file_summary(const json::value& doc) {
  json::object out;
  const auto* content_type = text_of(doc, "contentType");
  out["contentType"] = content_type ? std::string_view(*content_type) : std::string_view("text/plain");
  const auto* id = text_of(doc, "_id");
  out["id"] = id ? std::string_view(*id) : std::string_view();
  out["path"] = text_or_empty(doc, "path");
  const auto* updated = text_of(doc, "updatedAt");
  // A document without the time gets the current one, so its summary changes from call to call.
  out["updatedAt"] = updated ? std::string(*updated) : now_iso();
  return out;
}

}  // namespace vk::store
