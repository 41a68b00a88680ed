// The accounts file secrets/offline-users.json: a pretty-printed JSON array
// of OfflineUser in creation order (fields in declared order, absent optional
// fields left out, "[]" when empty). Every operation reads the file as it
// stands (parsed again only when it changed) and every change rewrites it
// whole (atomically, mode 0600).
//
// Uniqueness on the device: an e-mail may not equal another account's e-mail
// or user name, and a user name may not equal another account's user name or
// e-mail (all compared trimmed and lower-cased).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/account.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/intent.hpp"

namespace vk::auth {

using Accounts = std::vector<OfflineUser>;

// Members that are set replace the stored field (text exactly as given,
// metadata whole); absent members leave it alone.
struct OfflineUserPatch {
  std::optional<std::string> username;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> companyId;
  std::optional<json::value> metadata;
};

std::filesystem::path accounts_file(const std::filesystem::path& secrets_dir);

// Missing or blank file: empty. Errors: the OS text, or "parse users: ...".
Result<Accounts> load_offline_users(const std::filesystem::path& secrets_dir);
// The same, shared: kept parsed while the file stands unchanged, so that the
// session check of every command neither reads nor parses it again.
Result<std::shared_ptr<const Accounts>> shared_offline_users(const std::filesystem::path& secrets_dir);
Status save_offline_users(const std::filesystem::path& secrets_dir, const Accounts& accounts);

// One account as a record in declared order, with or without its digest.
void write_account(json::Writer& w, const OfflineUser& account, bool with_digest);
// The file text of a list, and the list of a file text ("parse users: ...").
std::string accounts_text(const Accounts& accounts);
Result<Accounts> parse_accounts(std::string_view text);

// The first account whose e-mail or user name (lower-cased) equals the
// identifier trimmed and lower-cased.
const OfflineUser* find_offline_user(const Accounts& accounts, std::string_view identifier);
const OfflineUser* find_account_by_id(const Accounts& accounts, std::string_view id);

struct NewAccount {
  std::string email;
  std::string password;
  std::optional<std::string> username;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  json::value metadata;  // null: none
};

// The new account appended to the list in memory (nothing written): "User
// already exists" when the e-mail or user name is taken.
Result<OfflineUser> add_offline_user(Accounts& accounts, const NewAccount& input);
// The accounts file's new text as a step of the intent, written with the
// records it goes with.
void stage_offline_users(store::Intent& intent, const Accounts& accounts);
// The account with the id in the list, or none.
OfflineUser* find_account_by_id(Accounts& accounts, std::string_view id);

// "User already exists" when the e-mail or user name is taken.
Result<OfflineUser> create_offline_user(const std::filesystem::path& secrets_dir, const NewAccount& input);
// "User not found" when no account has the id.
Result<OfflineUser> update_offline_user(const std::filesystem::path& secrets_dir, std::string_view id,
                                        const OfflineUserPatch& patch);
// Removes every account with the id; "User not found" when none.
Status delete_offline_user(const std::filesystem::path& secrets_dir, std::string_view id);

}  // namespace vk::auth
