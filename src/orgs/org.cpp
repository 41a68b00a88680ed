#include "orgs/org.hpp"

#include "auth/session_user.hpp"
#include "auth/user_doc.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/time.hpp"

namespace vk::orgs {

Result<json::value> get_org(const store::AppState& app, std::string_view company_id) {
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  const json::value* doc = store::find_doc_by_id(*orgs, company_id);
  if (!doc) return err("Organization not found");
  return *doc;
}

Status replace_org(const store::AppState& app, std::string_view company_id, const json::value& doc) {
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  auto at = store::find_doc_index_by_id(*orgs, company_id);
  if (!at) return {};
  (*orgs)[*at] = doc;
  return store::write_docs(app, "orgs", *orgs);
}

namespace {

// The stored metadata object with the company named in it.
json::value with_company(const json::value* stored, const MemberEntry& e) {
  json::object m = stored && stored->is_object() ? stored->get_object() : json::object();
  m["companyId"] = e.company_id;
  m["companyName"] = e.company_name;
  return m;
}

}  // namespace

bool put_member_entry(json::array& users, const MemberEntry& e) {
  json::object* existing = nullptr;
  for (auto& doc : users)
    if (auth::user_doc_matches(doc, e.account_id)) {
      existing = &doc.get_object();
      break;
    }
  json::object entry = existing ? *existing : json::object();
  std::string role = "user";
  if (e.owner) role = "owner";
  else if (const auto* r = existing ? json::find_string(*existing, "role") : nullptr; r && *r != "pending" && *r != "owner")
    role = *r;
  entry["id"] = e.account_id;
  entry["clerkId"] = e.account_id;
  entry["email"] = e.email;
  entry["orgId"] = e.company_id;
  entry["role"] = role;
  entry["metadata"] = with_company(existing ? existing->if_contains("metadata") : nullptr, e);
  entry["publicMetadata"] = with_company(existing ? existing->if_contains("publicMetadata") : nullptr, e);
  // A member joins when the entry is first made; a date it has is kept.
  if (!entry.contains("createdAt") && (!existing || e.joining)) entry["createdAt"] = store::now_iso();
  if (existing && *existing == entry) return false;
  if (existing) *existing = std::move(entry);
  else users.push_back(std::move(entry));
  return true;
}

Result<bool> ensure_org(const store::AppState& app, const auth::OfflineUser& account, const EnsureOrg& r) {
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  auto at = store::find_doc_index_by_id(*orgs, r.company_id);
  bool owner = auth::owner_by_metadata(account);
  // The organisation and the caller's member entry land together.
  store::Intent intent;
  if (!at) {
    // Only an owner may bring a missing organisation back, or a member could
    // make themself its owner.
    if (!owner) return false;
    intent.put("orgs", json::object{{"_id", r.company_id},
                                    {"name", r.name.value_or("Company")},
                                    {"email", r.email ? json::value(*r.email) : json::value(nullptr)},
                                    {"ownerId", account.id},
                                    {"createdAt", store::now_iso()}});
  } else {
    json::value& doc = (*orgs)[*at];
    owner = owner || auth::text_member_is(doc, "ownerId", account.id);
    if (r.refresh && doc.is_object()) {
      const json::value before = doc;
      if (r.name) doc.get_object()["name"] = *r.name;
      if (r.email) doc.get_object()["email"] = *r.email;
      if (doc != before) intent.put("orgs", doc);
    }
  }
  auto users = store::read_docs(app, "users");
  if (!users) return std::move(users).take_error();
  // Every start of the window calls this: an entry that already stands as it
  // would be written is not logged again (the users mirror is logged whole).
  if (put_member_entry(*users, MemberEntry{account.id, account.email, r.company_id, r.name.value_or("Company"), owner, false}))
    intent.replace("users", std::move(*users));
  if (intent.empty()) return true;
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return true;
}

}  // namespace vk::orgs
