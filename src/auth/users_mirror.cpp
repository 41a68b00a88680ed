/*
 * Rebuilds an account's users document from the account and whatever the stored document already
 * holds. mirror_user_record works only on the array it is given, so sign-in and sign-up can stage
 * the result with their other changes, while sync_user_record reads and writes the collection
 * itself.
 */
#include "auth/users_mirror.hpp"

#include "auth/text.hpp"
#include "store/file.hpp"
#include "store/time.hpp"

namespace vk::auth {

namespace {

constexpr const char* kProfileKeys[] = {"imageUrl", "phone", "username"};

json::value optional_text(const std::optional<std::string>& s) { return s ? json::value(*s) : json::value(nullptr); }

// The account metadata copied for the mirror, keeping the profile's keys of
// the stored metadata that the account does not carry itself.
json::value mirror_metadata(const json::value& account_meta, const json::value* stored) {
  json::value meta = account_meta.is_null() ? json::value(json::object()) : account_meta;
  if (meta.is_object() && stored && stored->is_object()) {
    // A stored profile key is copied only when the account's metadata lacks it, so the account's
    // value wins, even a null one.
    for (const char* key : kProfileKeys)
      if (const json::value* v = stored->get_object().if_contains(key); v && !meta.get_object().contains(key))
        meta.get_object()[key] = *v;
  }
  return meta;
}

}  // namespace

Status sync_user_record(const store::AppState& app, const OfflineUser& a) {
  auto users = store::read_docs(app, "users");
  if (!users) return std::move(users).take_error();
  mirror_user_record(*users, a);
  return store::write_docs(app, "users", *users);
}

void mirror_user_record(json::array& users, const OfflineUser& a) {

  json::value org_id = nullptr;
  // An empty companyId counts as absent and falls through to the metadata; if that is empty too,
  // orgId stays null.
  if (a.companyId && !a.companyId->empty()) org_id = *a.companyId;
  else if (const auto* c = json::find_string(a.metadata, "companyId"); c && !c->empty()) org_id = *c;

  json::object* existing = nullptr;
  for (auto& doc : users) {
    const auto* id = json::find_string(doc, "id");
    if (id && *id == a.id && doc.is_object()) {
      existing = &doc.get_object();
      break;
    }
  }

  const json::value* stored_meta = existing ? existing->if_contains("metadata") : nullptr;
  std::string role = "user";
  if (const auto* r = json::find_string(a.metadata, "role")) role = *r;
  else if (existing)
    if (const auto* r = json::find_string(*existing, "role")) role = *r;

  // Works on a copy, so stored_meta, which points into the existing document, stays valid until
  // the copy is moved back at the end.
  json::object doc = existing ? *existing : json::object();
  std::string full = joined_name(a.firstName, a.lastName);
  doc["clerkId"] = a.id;
  doc["email"] = a.email;
  doc["firstName"] = optional_text(a.firstName);
  doc["fullName"] = full.empty() ? a.email : full;
  doc["id"] = a.id;
  doc["lastName"] = optional_text(a.lastName);
  doc["metadata"] = mirror_metadata(a.metadata, stored_meta);
  doc["orgId"] = org_id;
  // Takes the account's metadata alone, so profile keys kept from the stored metadata appear under
  // metadata but not here.
  doc["publicMetadata"] = a.metadata.is_null() ? json::value(json::object()) : a.metadata;
  doc["role"] = role;
  // The entry is dated once, by the account's sign-up (or now, for a new
  // entry of an account without one); a date it has is kept.
  if (!doc.contains("createdAt")) {
    // An existing entry without a date stays undated when the account has no sign-up time either.
    if (a.createdAt > 0) doc["createdAt"] = store::iso_from_millis(a.createdAt);
    else if (!existing) doc["createdAt"] = store::now_iso();
  }

  if (existing) *existing = std::move(doc);
  else users.push_back(std::move(doc));
}

}  // namespace vk::auth
