// The server part of the settings page's .velk backup, for the signed-in
// organisation owner only (anyone else: status 403 and {"error": text}). The
// merge is also open while signed out on a data root that holds no account.
//
// Export: {"files": {FILE_NAME: STORED_TEXT}}: every collection file of the
// database folder in its stored format (still encrypted), holding only the
// documents of the organisations the caller owns (owned_orgs.hpp; a
// device-wide collection whole), and the accounts file "offline-users.json"
// with only the accounts of their members. The session file is never part
// of it. A collection file that does not open leaves the others in the
// export: it is named in "unreadable" ([{"file","collection","error"}],
// only when there is one).
//
// Merge: the files of such an export are merged back without overwriting
// anything. A collection file is decrypted with the additional data bound to
// its file name; a document whose identity is already stored is skipped, the
// others are added through the store. The identity is the first of `_id`
// (record-id rule), `id`, `invoiceId`, `orderId`, `orderNumber`, `poNumber`,
// `orgId` with `sku`, `clerkId`, `orgId` with the e-mail, the e-mail and the
// user name (e-mail and user name lower-cased) that is not blank, so a
// record edited since the backup is not added again; documents with none of
// them are compared by their JSON text. Only documents of the caller's own
// organisations, and of organisations this device does not hold at all, are
// merged: the rest of an archive (other organisations kept here) is skipped. Accounts are
// merged by `id`, only members of those organisations; an archived account
// whose e-mail or user name another account already bears is skipped too.
// Every file is read before anything is written; an unreadable one, or one
// holding a document whose orgId and companyId name two organisations,
// refuses the whole archive (status 400). What is added (collections and accounts)
// is written through one store intent, so a restore cut short by a crash is
// finished whole at the next start. Answer:
//   {"totals": {"added", "skipped"}, "secrets": {"skipped", "applied"}}
#pragma once

#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "store/paths.hpp"

namespace vk::backup {

struct Answer {
  int status = 200;
  std::string json;
};

inline constexpr const char* kAccountsFile = "offline-users.json";

Answer export_backup(const store::AppState& app, const auth::SessionState& session);
Answer merge_backup(const store::AppState& app, const auth::SessionState& session, std::string_view body);

// {"error": text} with the status.
Answer error_answer(int status, std::string_view text);

}  // namespace vk::backup
