/*
 * Reads and updates the signed-in person's profile, which is spread over the local account and a
 * document in the users collection. read_profile merges the two, for the profile and the display
 * name alike: names come from the account first, the email from the document first, and other
 * fields may fall through several sources. An update edits both copies in memory and commits them
 * as one intent, after the checks and loads that can fail. Its reply is built from the new values
 * and not read back.
 */
#include "user_profile/profile.hpp"

#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "auth/session.hpp"
#include "auth/text.hpp"
#include "auth/user_doc.hpp"
#include "core/unicode.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/time.hpp"

namespace vk::user_profile {

using bridge::ApiResponse;

std::string profile_text(const UserProfile& p) {
  json::Writer w;
  w.begin_object();
  w.key("id").string(p.id);
  w.key("email").string(p.email);
  w.key("firstName").string(p.firstName);
  w.key("lastName").string(p.lastName);
  // An absent value leaves its key out instead of writing null.
  auto opt = [&](const char* key, const std::optional<std::string>& v) {
    if (v) w.key(key).string(*v);
  };
  opt("username", p.username);
  opt("phone", p.phone);
  opt("imageUrl", p.imageUrl);
  opt("role", p.role);
  opt("companyId", p.companyId);
  opt("companyName", p.companyName);
  w.end_object();
  return w.take();
}

// The first document in array order that matches by either member wins. Reading and updating both
// go through this lookup, so they settle on the same document.
std::optional<std::size_t> find_user_doc_for_account(const json::array& users, std::string_view account_id) {
  for (std::size_t i = 0; i < users.size(); ++i)
    if (auth::text_member_is(users[i], "clerkId", account_id) || auth::text_member_is(users[i], "id", account_id))
      return i;
  return std::nullopt;
}

namespace {

// Lets read_profile look up members without a branch when the document or its metadata is missing.
// It lives at namespace scope, so references bound to it stay valid.
const json::value kEmpty = json::object();

// The first source's text when it has one, else the second's.
std::optional<std::string> either(const json::value& a, std::string_view ka, const json::value& b,
                                  std::string_view kb) {
  // Being present is enough: an empty text in a is returned and b is not asked.
  if (const auto* s = json::find_string(a, ka)) return std::string(*s);
  if (const auto* s = json::find_string(b, kb)) return std::string(*s);
  return std::nullopt;
}

// Trimmed, and none when blank.
std::optional<std::string> shown(std::optional<std::string> s) {
  if (!s) return s;
  std::string t = unicode::trim(*s);
  if (t.empty()) return std::nullopt;
  return t;
}

std::string name_part(const std::optional<std::string>& own, const json::value& doc, std::string_view key) {
  // Only an unset account name falls back to the document; one that is set but blank gives an
  // empty name.
  if (own) return unicode::trim(*own);
  if (const auto* s = json::find_string(doc, key)) return unicode::trim(*s);
  return "";
}

// A person still waiting to join has no company yet but a profile all the same.
Result<UserProfile> read_profile(const store::AppState& app, const auth::SessionState& session) {
  auto account = auth::session_user(app, session);
  if (!account) return err("Not signed in");
  auto company = auth::user_company_id(*account, app);
  auto users = store::read_docs(app, "users");
  if (!users) return std::move(users).take_error();
  const auth::OfflineUser& a = *account;
  auto at = find_user_doc_for_account(*users, a.id);
  const json::value& doc = at ? (*users)[*at] : kEmpty;
  const json::value* doc_meta = json::find(doc, "metadata");
  const json::value& dm = doc_meta ? *doc_meta : kEmpty;
  const json::value& am = a.metadata.is_null() ? kEmpty : a.metadata;

  UserProfile p;
  p.id = a.id;
  const auto* email = json::find_string(doc, "email");
  p.email = email ? std::string(*email) : a.email;
  p.firstName = name_part(a.firstName, doc, "firstName");
  p.lastName = name_part(a.lastName, doc, "lastName");
  p.username = shown(a.username);  // the name that signs in
  // The fallback comes after trimming, so a blank user name in the account counts as missing.
  if (!p.username) p.username = shown(either(doc, "username", dm, "username"));
  p.phone = shown(either(doc, "phone", dm, "phone"));
  p.imageUrl = shown(either(am, "imageUrl", dm, "imageUrl"));
  p.role = either(am, "role", doc, "role");
  if (company) p.companyId = *company;
  p.companyName = either(am, "companyName", dm, "companyName");
  // pendingCompanyName is looked at only when neither source has a companyName.
  if (!p.companyName) p.companyName = either(am, "pendingCompanyName", dm, "pendingCompanyName");
  return p;
}

json::value text_or_null(const std::string& value) { return value.empty() ? json::value(nullptr) : json::value(value); }

std::optional<std::string> unless_empty(const std::string& s) {
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}

}  // namespace

ApiResponse get_user_profile(const store::AppState& app, const auth::SessionState& session) {
  auto p = read_profile(app, session);
  if (!p) return ApiResponse::fail(p.error());
  return ApiResponse::ok_text(profile_text(*p));
}

ApiResponse update_user_profile(const store::AppState& app, const auth::SessionState& session,
                                const bridge::UserProfileInput& input) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return ApiResponse::fail(ctx.error());
  const auth::OfflineUser& a = ctx->account;
  // Trimming comes before the check, so a first name of blanks is refused like an empty one. The
  // last name may be empty.
  std::string first = unicode::trim(input.firstName);
  if (first.empty()) return ApiResponse::fail("First name is required");
  std::string last = unicode::trim(input.lastName);
  std::string username = unicode::trim(input.username.value_or(""));
  std::string phone = unicode::trim(input.phone.value_or(""));
  std::string image = unicode::trim(input.imageUrl.value_or(""));

  auto users = store::read_docs(app, "users");
  if (!users) return ApiResponse::fail(users.error());
  // A missing or blank user name asks for no change: the check for a clash is skipped, and the
  // writes below leave an existing name as it is. Phone and image follow the same rule.
  if (!username.empty()) {
    std::string wanted = unicode::ascii_lower(username);
    for (const auto& d : *users) {
      const auto* other = json::find_string(d, "username");
      // The person's own document must not count as a clash, or saving a profile with an unchanged
      // user name would fail.
      bool own = auth::text_member_is(d, "clerkId", a.id) || auth::text_member_is(d, "id", a.id);
      if (other && !own && unicode::ascii_lower(*other) == wanted) return ApiResponse::fail("Username is already taken");
    }
    // The local accounts are searched as well, since a name may be held there without appearing in
    // a users document.
    auto accounts = auth::load_offline_users(store::secrets_dir(app));
    if (!accounts) return ApiResponse::fail(accounts.error());
    const auth::OfflineUser* holder = auth::find_offline_user(*accounts, username);
    if (holder && holder->id != a.id) return ApiResponse::fail("Username is already taken");
  }

  // With an empty last name the trim removes the joining blank, so the full name is just the first
  // name.
  std::string full = unicode::trim(first + " " + last);
  json::value meta = a.metadata.is_null() ? json::value(json::object()) : a.metadata;
  const auto* role_text = json::find_string(meta, "role");
  // The role comes from the account's metadata or defaults to user; nothing in the input can set
  // it.
  std::string role = role_text ? std::string(*role_text) : "user";
  std::optional<std::string> company_name;
  if (const auto* n = json::find_string(meta, "companyName")) company_name = std::string(*n);
  if (meta.is_object()) {
    if (!phone.empty()) meta.get_object()["phone"] = phone;
    if (!image.empty()) meta.get_object()["imageUrl"] = image;
    if (!username.empty()) meta.get_object()["username"] = username;
  }

  auto at = find_user_doc_for_account(*users, a.id);
  if (at && (*users)[*at].is_object()) {
    json::object& d = (*users)[*at].get_object();
    d["clerkId"] = a.id;
    d["id"] = a.id;
    d["email"] = a.email;
    d["firstName"] = first;
    d["lastName"] = last;
    d["fullName"] = full;
    if (!username.empty()) d["username"] = username;
    if (!phone.empty()) d["phone"] = phone;
    d["role"] = role;
    d["metadata"] = meta;
    d["orgId"] = ctx->companyId;
    d["updatedAt"] = store::now_iso();
  } else if (!at) {
    // With no earlier values to keep, a blank last name, user name or phone is stored as null.
    json::object d;
    d["_id"] = store::new_object_id();
    d["clerkId"] = a.id;
    d["id"] = a.id;
    d["email"] = a.email;
    d["firstName"] = first;
    d["lastName"] = text_or_null(last);
    d["fullName"] = full;
    d["username"] = text_or_null(username);
    d["phone"] = text_or_null(phone);
    d["role"] = role;
    d["metadata"] = meta;
    d["orgId"] = ctx->companyId;
    d["createdAt"] = store::now_iso();
    d["updatedAt"] = store::now_iso();
    users->push_back(std::move(d));
  }
  // The names go to the local account too, which the profile reads first;
  // both land together.
  auto accounts = auth::load_offline_users(store::secrets_dir(app));
  if (!accounts) return ApiResponse::fail(accounts.error());
  // stored points into *accounts, so the edits below change the list that is then staged.
  auth::OfflineUser* stored = auth::find_account_by_id(*accounts, a.id);
  if (!stored) return ApiResponse::fail("User not found");
  stored->firstName = first;
  stored->lastName = last;
  if (!username.empty()) stored->username = username;  // the user name signs in from now on
  store::Intent intent;
  // The users array is moved away here, so nothing after this line may read it.
  intent.replace("users", std::move(*users));
  auth::stage_offline_users(intent, *accounts);
  if (auto w = intent.commit(app); !w) return ApiResponse::fail(w.error());

  // Filled by position: the order must follow the member order of UserProfile.
  UserProfile p{a.id,  a.email, first, last, unless_empty(username), unless_empty(phone), unless_empty(image),
                role, ctx->companyId, company_name};
  return ApiResponse::ok_text(profile_text(p));
}

std::string get_profile_display_name(const store::AppState& app, const auth::SessionState& session) {
  auto p = read_profile(app, session);
  // There is a fallback at each step: User without a readable profile, then the full name, the
  // user name, and last a name taken from the email.
  if (!p) return "User";
  std::string name = unicode::trim(p->firstName + " " + p->lastName);
  if (!name.empty()) return name;
  if (p->username && !unicode::trim(*p->username).empty()) return *p->username;
  return auth::email_local_part(p->email);
}

}  // namespace vk::user_profile
