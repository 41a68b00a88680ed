/*
 * Keeps the device's accounts as a list that is loaded, changed in memory and written back whole.
 * Loads go through shared_offline_users, which reuses a parsed list while the file's stamp is
 * unchanged; load_offline_users copies that list so it can be edited. Create, update and delete
 * each load, change and save, and report success only after the save. add_offline_user with
 * stage_offline_users does the same work without writing, for callers that commit the file
 * together with other records.
 */
#include "auth/accounts.hpp"

#include <mutex>
#include <unordered_map>

#include "auth/file_record.hpp"
#include "auth/identifier.hpp"
#include "auth/ids.hpp"
#include "auth/password.hpp"
#include "auth/secret_file.hpp"
#include "core/unicode.hpp"
#include "json/record_reader.hpp"
#include "store/stamp.hpp"
#include "store/time.hpp"

namespace vk::auth {

namespace fs = std::filesystem;

fs::path accounts_file(const fs::path& secrets_dir) { return secrets_dir / "offline-users.json"; }

// accounts_text passes true for with_digest, because read_account refuses a record without
// passwordHash.
void write_account(json::Writer& w, const OfflineUser& a, bool with_digest) {
  w.begin_object();
  w.key("id").string(a.id);
  if (a.username) w.key("username").string(*a.username);
  w.key("email").string(a.email);
  if (with_digest) w.key("passwordHash").string(a.passwordHash);
  if (a.firstName) w.key("firstName").string(*a.firstName);
  if (a.lastName) w.key("lastName").string(*a.lastName);
  if (a.companyId) w.key("companyId").string(*a.companyId);
  if (!a.metadata.is_null()) w.member("metadata", a.metadata);
  w.key("createdAt").integer(a.createdAt);
  w.end_object();
}

namespace {

// Builds one account or returns the first error met. Unknown members are ignored, and since saving
// writes only the fields of OfflineUser, they are gone after the next save.
Result<OfflineUser> read_account(const json::value& v) {
  if (!v.is_object()) return err(json::invalid_type(v, "struct OfflineUser"));
  const json::object& o = v.get_object();
  OfflineUser a;
// The member's name doubles as the JSON key: VK_TAKE(id, text) calls file_record::text(o, "id").
// Renaming a member of OfflineUser would therefore change the file format.
#define VK_TAKE(field, reader)                      \
  {                                                 \
    auto r = file_record::reader(o, #field);        \
    if (!r) return std::move(r).take_error();       \
    a.field = std::move(r).value();                 \
  }
  VK_TAKE(id, text)
  VK_TAKE(username, opt_text)
  VK_TAKE(email, text)
  VK_TAKE(passwordHash, text)
  VK_TAKE(firstName, opt_text)
  VK_TAKE(lastName, opt_text)
  VK_TAKE(companyId, opt_text)
  VK_TAKE(createdAt, int64)
#undef VK_TAKE
  if (const json::value* m = o.if_contains("metadata")) a.metadata = *m;
  return a;
}

// The key must already be lower-cased, as only the stored side is folded here. An account without
// a user name matches nothing.
bool lower_equals(const std::optional<std::string>& stored, std::string_view key) {
  return stored && unicode::to_lower(*stored) == key;
}

}  // namespace

std::string accounts_text(const Accounts& accounts) {
  json::Writer w(true);
  w.begin_array();
  for (const auto& a : accounts) write_account(w, a, true);
  w.end_array();
  return w.take();
}

// One unreadable record fails the whole list. Skipping it would let the next save, which rewrites
// the file from the list, drop that account.
Result<Accounts> parse_accounts(std::string_view text) {
  auto parsed = file_record::parse(text);
  if (!parsed) return err("parse users: " + parsed.error());
  if (!parsed->is_array()) return err("parse users: " + json::invalid_type(*parsed, "a sequence"));
  Accounts out;
  for (const auto& e : parsed->get_array()) {
    auto a = read_account(e);
    if (!a) return err("parse users: " + a.error());
    out.push_back(std::move(a).value());
  }
  return out;
}

namespace {

struct Parsed {
  store::PathStamp stamp;
  std::shared_ptr<const Accounts> accounts;
};
// Guards g_parsed only. The file is read and parsed outside the lock, so two threads may parse it
// at once, and the later one to finish decides what is kept.
std::mutex g_parsed_mutex;
std::unordered_map<std::string, Parsed> g_parsed;  // by file

Result<Accounts> read_offline_users(const fs::path& file) {
  auto text = read_secret_file(file);
  if (!text) return std::move(text).take_error();
  // The outer value is the read's success, the inner one whether there is any text. Blank text
  // must stop here, since the JSON parser would refuse it.
  if (!*text || unicode::trim(**text).empty()) return Accounts{};
  return parse_accounts(**text);
}

}  // namespace

Result<std::shared_ptr<const Accounts>> shared_offline_users(const fs::path& secrets_dir) {
  const fs::path file = accounts_file(secrets_dir);
  const std::string key = file.string();
  // Taken before the read so that it can be compared with a second stamp afterwards. Without a
  // stamp the kept list is not consulted and the file is read.
  const auto before = store::stamp_of(file);
  if (before) {
    std::lock_guard guard(g_parsed_mutex);
    if (auto it = g_parsed.find(key); it != g_parsed.end() && it->second.stamp == *before) return it->second.accounts;
  }
  const std::int64_t read_at = store::wall_clock_ns();
  auto accounts = read_offline_users(file);
  std::lock_guard guard(g_parsed_mutex);
  // Dropped before the error check, so a failed read leaves no outdated list behind. Callers still
  // holding the old list keep it alive through their shared pointer.
  g_parsed.erase(key);
  if (!accounts) return std::move(accounts).take_error();
  auto shared = std::make_shared<const Accounts>(std::move(*accounts));
  // Kept only when the file stood still while it was read, since well before.
  const auto after = store::stamp_of(file);
  // If a write lands during the read, the two stamps differ: the list is still returned but not
  // kept, and the next call reads the file again.
  if (before && after && *before == *after && store::settled_before(*after, read_at))
    g_parsed[key] = Parsed{*after, shared};
  return shared;
}

Result<Accounts> load_offline_users(const fs::path& secrets_dir) {
  auto shared = shared_offline_users(secrets_dir);
  if (!shared) return std::move(shared).take_error();
  return Accounts(**shared);
}

Status save_offline_users(const fs::path& secrets_dir, const Accounts& accounts) {
  return write_secret_file(accounts_file(secrets_dir), accounts_text(accounts));
}

// The result points into the given list and goes stale once that list grows or is destroyed. "
// Rudo " finds a stored "RUDO", since both sides are compared in lower case.
const OfflineUser* find_offline_user(const Accounts& accounts, std::string_view identifier) {
  std::string key = normalize_identifier(identifier);
  for (const auto& a : accounts)
    if (unicode::to_lower(a.email) == key || lower_equals(a.username, key)) return &a;
  return nullptr;
}

const OfflineUser* find_account_by_id(const Accounts& accounts, std::string_view id) {
  for (const auto& a : accounts)
    if (a.id == id) return &a;
  return nullptr;
}

// Appending is the last step, so an error from any check or from hashing leaves the list as it
// was.
Result<OfflineUser> add_offline_user(Accounts& list, const NewAccount& input) {
  std::string email = normalize_identifier(input.email);
  std::optional<std::string> username;
  if (input.username) {
    std::string u = normalize_identifier(*input.username);
    // A user name of blanks alone normalises to nothing and is stored as absent, so two such
    // accounts do not clash.
    if (!u.empty()) username = std::move(u);
  }
  // Also compares the new e-mail with the stored user names, which is one half of the uniqueness
  // rule; the loop below covers the other half.
  if (find_offline_user(list, email)) return err("User already exists");
  if (username) {
    // A user name may match neither a stored user name nor a stored e-mail,
    // or a sign-in by that text could reach another person's account.
    for (const auto& a : list)
      if (lower_equals(a.username, *username) || unicode::to_lower(a.email) == *username)
        return err("User already exists");
  }
  // Hashed only after the uniqueness checks, so a refused account costs no digest.
  auto digest = hash_password(input.password);
  if (!digest) return std::move(digest).take_error();
  OfflineUser account;
  account.id = new_offline_user_id();
  account.username = std::move(username);
  account.email = std::move(email);
  account.passwordHash = std::move(digest).value();
  if (input.firstName && has_visible_text(*input.firstName)) account.firstName = input.firstName;
  if (input.lastName && has_visible_text(*input.lastName)) account.lastName = input.lastName;
  account.metadata = input.metadata;
  // A clock set before 1970 gives a negative time, which is stored as 0.
  account.createdAt = std::max<std::int64_t>(0, store::now_millis());
  list.push_back(account);
  return account;
}

void stage_offline_users(store::Intent& intent, const Accounts& accounts) {
  // The intent takes the bare file name; deriving it from accounts_file keeps that name spelled in
  // one place.
  intent.write_secret(accounts_file({}).filename().string(), accounts_text(accounts));
}

// Editable twin of the const lookup: changes through the pointer land in the list, but reach the
// file only when the list is saved or staged.
OfflineUser* find_account_by_id(Accounts& accounts, std::string_view id) {
  for (auto& a : accounts)
    if (a.id == id) return &a;
  return nullptr;
}

Result<OfflineUser> create_offline_user(const fs::path& secrets_dir, const NewAccount& input) {
  auto list = load_offline_users(secrets_dir);
  if (!list) return std::move(list).take_error();
  auto account = add_offline_user(*list, input);
  if (!account) return account;
  if (auto s = save_offline_users(secrets_dir, *list); !s) return std::move(s).take_error();
  return account;
}

Result<OfflineUser> update_offline_user(const fs::path& secrets_dir, std::string_view id,
                                        const OfflineUserPatch& patch) {
  auto list = load_offline_users(secrets_dir);
  if (!list) return std::move(list).take_error();
  OfflineUser* found = nullptr;
  for (auto& a : *list)
    if (a.id == id) {
      found = &a;
      break;
    }
  if (!found) return err("User not found");
  if (patch.username) found->username = patch.username;
  if (patch.firstName) found->firstName = patch.firstName;
  if (patch.lastName) found->lastName = patch.lastName;
  if (patch.companyId) found->companyId = patch.companyId;
  if (patch.metadata) found->metadata = *patch.metadata;
  // Copied out because found points into the list, which ends with this function.
  OfflineUser changed = *found;
  if (auto s = save_offline_users(secrets_dir, *list); !s) return std::move(s).take_error();
  return changed;
}

Status delete_offline_user(const fs::path& secrets_dir, std::string_view id) {
  auto list = load_offline_users(secrets_dir);
  if (!list) return std::move(list).take_error();
  std::size_t before = list->size();
  std::erase_if(*list, [&](const OfflineUser& a) { return a.id == id; });
  // An unchanged size means nothing matched, and returning here avoids rewriting the file for an
  // unknown id.
  if (list->size() == before) return err("User not found");
  return save_offline_users(secrets_dir, *list);
}

}  // namespace vk::auth
