// The organisations a backup covers: the owner's own company and every
// organisation whose record names the owner as `ownerId`.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "auth/account.hpp"
#include "auth/guards.hpp"
#include "core/result.hpp"
#include "store/paths.hpp"
#include "store/raw.hpp"

namespace vk::backup {

struct OwnedOrgs {
  std::set<std::string> orgs;
  std::string owner_id;

  // Whether a document of the collection belongs to one of them.
  store::BelongsToOrg scope(std::string_view collection) const;
  // The owner, and the accounts whose company is one of them.
  bool has_account(const auth::OfflineUser& account) const;
};

Result<OwnedOrgs> owned_orgs(const store::AppState& app, const auth::SessionContext& owner);

// A stored collection file's text with only the owned organisations'
// documents, encrypted again under its file name; a device-wide
// collection's text as it stands.
Result<std::string> own_collection_text(const OwnedOrgs& owned, std::string_view collection,
                                        std::string_view file_name, std::string text);

}  // namespace vk::backup
