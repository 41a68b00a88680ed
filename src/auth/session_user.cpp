/*
 * Turns an account into JSON replies and answers which modules it may use. Both rest on the
 * account's metadata: owner marks open every module, otherwise the allowedModules list decides.
 * auth_result_text joins two views of one account, the record from write_auth_user and the session
 * user built by public_user.
 */
#include "auth/session_user.hpp"

#include "auth/accounts.hpp"
#include "auth/user_doc.hpp"
#include "core/unicode.hpp"
#include "auth/identifier.hpp"
#include "auth/text.hpp"
#include "store/time.hpp"

namespace vk::auth {

// Either mark is enough, so an account whose companyOwnerId is its own id is an owner even with
// another role.
bool owner_by_metadata(const OfflineUser& account) {
  return text_member_is(account.metadata, "role", "owner") ||
         text_member_is(account.metadata, "companyOwnerId", account.id);
}

void write_auth_user(json::Writer& w, const OfflineUser& a) { write_account(w, a, false); }

std::string auth_user_text(const OfflineUser& account) {
  json::Writer w;
  write_auth_user(w, account);
  return w.take();
}

namespace {

const boost::json::string* meta_text(const OfflineUser& a, std::string_view key) {
  return json::find_string(a.metadata, key);
}

json::array all_modules() {
  json::array out;
  for (auto m : ALL_MODULES) out.emplace_back(m);
  return out;
}

}  // namespace

bool assigned_module(const OfflineUser& a, std::string_view module) {
  // The dashboard is open even without a list; for other modules a missing or non-array list
  // grants nothing, and entries that aren't text are passed over.
  if (module == "dashboard") return true;
  const json::value* m = json::find(a.metadata, "allowedModules");
  if (!m || !m->is_array()) return false;
  for (const auto& entry : m->get_array())
    if (entry.is_string() && entry.get_string() == module) return true;
  return false;
}

bool account_may_use(const OfflineUser& a, std::string_view module) {
  return owner_by_metadata(a) || assigned_module(a, module);
}

json::value public_user(const OfflineUser& a) {
  // A null metadata becomes an empty object so the fields below can be set; another non-object
  // value is passed on unchanged.
  json::value pm = a.metadata.is_null() ? json::value(json::object()) : a.metadata;

  std::string first = a.firstName && has_visible_text(*a.firstName) ? *a.firstName : email_local_part(a.email);
  std::string last = a.lastName.value_or("");
  std::string full = unicode::trim(last).empty() ? first : first + " " + last;

  // These pointers look into the account's own metadata, not the copy in pm, so overwriting pm's
  // fields doesn't disturb them.
  const auto* owner_id = meta_text(a, "companyOwnerId");
  const auto* role_text = meta_text(a, "role");
  bool owner = (role_text && *role_text == "owner") || (owner_id && *owner_id == a.id);

  if (pm.is_object()) {
    json::object& o = pm.get_object();
    std::string company_id;
    // The account's own companyId wins, then the metadata's, each only if not empty, then the one
    // it asked to join.
    if (a.companyId && !a.companyId->empty()) company_id = *a.companyId;
    else if (const auto* c = meta_text(a, "companyId"); c && !c->empty()) company_id = *c;
    else if (const auto* p = meta_text(a, "pendingCompanyId")) company_id = *p;
    else company_id = "000000000000000000000001";
    std::string company_name = "Company";
    if (const auto* n = meta_text(a, "companyName")) company_name = *n;
    else if (const auto* p = meta_text(a, "pendingCompanyName")) company_name = *p;

    json::value modules;
    // An owner gets the full list whatever is stored; others get their stored list as it is, or
    // just the dashboard.
    if (owner) modules = all_modules();
    else if (const json::value* m = json::find(a.metadata, "allowedModules")) modules = *m;
    else modules = json::array{"dashboard"};

    o["role"] = owner ? "owner" : role_text ? std::string_view(*role_text) : std::string_view("user");
    // A stored companyOwnerId comes first; an owner marked only by role gets the own id here.
    o["companyOwnerId"] = owner_id ? std::string_view(*owner_id) : owner ? std::string_view(a.id) : std::string_view("");
    // Set only when absent, so a stored false survives.
    if (!o.contains("onCompleteSetup")) o["onCompleteSetup"] = true;
    o["companyId"] = company_id;
    o["companyName"] = company_name;
    o["allowedModules"] = std::move(modules);
  }

  const auto* image = meta_text(a, "imageUrl");
  json::object user;
  user["emailAddresses"] = json::array{json::object{{"emailAddress", a.email}}};
  user["firstName"] = first;
  user["fullName"] = full;
  user["id"] = a.id;
  user["imageUrl"] = image ? std::string_view(*image) : std::string_view("");
  user["lastName"] = last;
  user["privateMetadata"] = json::object();
  user["publicMetadata"] = std::move(pm);
  return user;
}

std::string auth_result_text(const OfflineUser& account) {
  json::Writer w;
  w.begin_object();
  w.key("user");
  write_auth_user(w, account);
  w.key("sessionUser").value(public_user(account));
  w.end_object();
  return w.take();
}

std::string iso_from_secs(std::int64_t secs) { return store::iso_from_millis(secs * 1000); }

}  // namespace vk::auth
