// Organisations (documents of `orgs`, `_id` = the company id) and the member
// entry of a person in `users`. These are the store operations other parts
// build on: the administration panel, join approval, the receipt layout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/account.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::orgs {

// A copy of the first document whose `_id` is the id; "Organization not found".
Result<json::value> get_org(const store::AppState& app, std::string_view company_id);
// Puts the value in place of that document; an unknown id writes nothing.
Status replace_org(const store::AppState& app, std::string_view company_id, const json::value& doc);

// The member entry of one person for one company:
//   id, clerkId, email, orgId, role, metadata and publicMetadata (each
//   holding companyId and companyName).
// put_member_entry puts it into the first users document whose identity is
// the person (auth::user_doc_matches), keeping that document's other keys
// and the other keys inside its metadata objects, or appends it. The role is "owner" for
// the organisation's owner, else a role the document already holds (other
// than "pending" or "owner"), else "user".
struct MemberEntry {
  std::string account_id;
  std::string email;
  std::string company_id;
  std::string company_name;
  bool owner = false;
  bool joining = false;  // an approval: the entry is dated now unless it has a date
};
// A new entry is dated now; one without a date is dated now when joining.
// Whether the users changed (false when the document already held the entry).
bool put_member_entry(json::array& users, const MemberEntry& entry);

struct EnsureOrg {
  std::string company_id;
  std::optional<std::string> name;   // none: "Company" for a new document
  std::optional<std::string> email;  // none: null for a new document
  bool refresh = false;              // rewrite name and e-mail of an existing one
};
// Makes sure the account's organisation exists and records the account as
// its member. A missing organisation is created (with the account as owner)
// only for an account that is an owner by its own metadata; otherwise the
// answer is false and nothing is written.
Result<bool> ensure_org(const store::AppState& app, const auth::OfflineUser& account, const EnsureOrg& request);

}  // namespace vk::orgs
