#include "backup/backup.hpp"
#include "backup/owned_orgs.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "auth/identifier.hpp"
#include "core/unicode.hpp"
#include "json/json.hpp"
#include "store/collections.hpp"
#include "store/crypto.hpp"
#include "store/db_lock.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"

namespace vk::backup {

namespace fs = std::filesystem;

Answer error_answer(int status, std::string_view text) {
  json::Writer w;
  w.begin_object().key("error").string(text).end_object();
  return {status, w.take()};
}

namespace {

std::optional<Answer> refuse_unless_owner(const store::AppState& app, const auth::SessionState& session) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return error_answer(403, owner.error());
  return std::nullopt;
}

// The signed-in owner's organisations (after refuse_unless_owner).
Result<OwnedOrgs> caller_orgs(const store::AppState& app, const auth::SessionState& session) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  return owned_orgs(app, *owner);
}

// A merge is the owner's, except on a fresh data root: signed out and no
// account stored yet, so a backup can be brought to a new computer.
std::optional<Answer> refuse_merge(const store::AppState& app, const auth::SessionState& session) {
  auto current = session.get();
  if (current && !current->has_value()) {
    auto stored = auth::load_offline_users(store::secrets_dir(app));
    if (stored && stored->empty()) return std::nullopt;
  }
  return refuse_unless_owner(app, session);
}

// The collection stored under a file name of the database folder, if any.
std::optional<std::string> collection_of(std::string_view file_name) {
  for (auto c : store::KNOWN_COLLECTIONS)
    if (store::collection_file_name(c) == file_name) return std::string(c);
  constexpr std::string_view suffix = ".collection.json";
  if (file_name.size() > suffix.size() && file_name.ends_with(suffix)) {
    std::string name(file_name.substr(0, file_name.size() - suffix.size()));
    if (store::is_plain_collection_name(name) && store::collection_file_name(name) == file_name) return name;
  }
  return std::nullopt;
}

Result<std::string> read_stored(const fs::path& file) {
  auto lock = store::lock_db();
  if (!lock) return std::move(lock).take_error();
  return store::read_whole_file(file);
}

}  // namespace

Answer export_backup(const store::AppState& app, const auth::SessionState& session) {
  if (auto refused = refuse_unless_owner(app, session)) return *refused;
  // The archive is of the files themselves: the log is folded into them
  // first. A file that does not open stops no backup: every other
  // collection is in it, the one that does not is named, and when the fold
  // could not be made (that file among those it writes) each collection is
  // taken as the store reads it, its file and the log's records after it.
  const bool folded = store::checkpoint(app).ok();
  auto owned = caller_orgs(app, session);
  if (!owned) return error_answer(500, owned.error());
  std::map<std::string, std::string> files, unreadable;
  std::set<std::string> stored;  // the collection files there are
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(store::db_dir(app), ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && collection_of(name)) stored.insert(std::move(name));  // temporary files and strays stay out
  }
  if (ec) return error_answer(500, store::os_error_text(ec.value()));
  std::set<std::string> names = stored;
  if (!folded)  // collections the log alone holds yet
    for (auto c : store::KNOWN_COLLECTIONS) names.insert(store::collection_file_name(c));
  for (const std::string& name : names) {
    const std::string collection = *collection_of(name);
    Result<std::string> own = err("");
    if (folded) {
      auto text = read_stored(store::db_dir(app) / name);
      if (!text) return error_answer(500, text.error());
      if (!unicode::is_valid_utf8(*text)) continue;
      own = own_collection_text(*owned, collection, name, std::move(*text));
    } else if (auto docs = store::read_docs(app, collection)) {
      if (docs->empty() && !stored.contains(name)) continue;
      auto text = store::encrypt_collection(*docs, std::string(store::kDbName) + ":" + name);
      own = text ? own_collection_text(*owned, collection, name, std::move(*text)) : std::move(text);
    } else {
      own = err(docs.error());
    }
    if (!own) {
      unreadable[name] = "Backup of " + name + ": " + own.error();
      continue;
    }
    files[name] = std::move(*own);
  }
  fs::path accounts = auth::accounts_file(store::secrets_dir(app));
  if (fs::exists(accounts)) {
    auto list = auth::load_offline_users(store::secrets_dir(app));
    if (!list) return error_answer(500, list.error());
    auth::Accounts members;
    for (auto& a : *list)
      if (owned->has_account(a)) members.push_back(std::move(a));
    files[kAccountsFile] = auth::accounts_text(members);
  }
  json::Writer w;
  w.begin_object().key("files").begin_object();
  for (const auto& [name, text] : files) w.key(name).string(text);
  w.end_object();
  if (!unreadable.empty()) {
    w.key("unreadable").begin_array();
    for (const auto& [name, why] : unreadable)
      w.begin_object().key("file").string(name).key("collection").string(*collection_of(name)).key("error").string(why)
          .end_object();
    w.end_array();
  }
  w.end_object();
  return {200, w.take()};
}

namespace {

struct Counts {
  std::uint64_t added = 0;
  std::uint64_t skipped = 0;
};

// A member's text when it is a string that is not blank.
std::optional<std::string> key_text(const json::value& doc, std::string_view key) {
  const auto* text = json::find_string(doc, key);
  if (!text || unicode::trim(*text).empty()) return std::nullopt;
  return std::string(text->data(), text->size());
}

// The identity a document is matched by, so that a record edited since the
// archive was made is still the same record: the first of `_id` (by the
// record-id rule), `id`, `invoiceId`, `orderId`, `orderNumber`, `poNumber`,
// the organisation with the `sku`, `clerkId`, the organisation with the
// lower-cased e-mail, the e-mail, the user name that is there and not blank;
// else the document's JSON text.
std::optional<std::string> own_id(const json::value& doc) {
  auto id = store::doc_id(doc);
  if (!id || unicode::trim(*id).empty()) return std::nullopt;
  return id;
}

std::string identity(const json::value& doc) {
  if (auto id = own_id(doc)) return "id:" + *id;
  for (const char* key : {"id", "invoiceId", "orderId", "orderNumber", "poNumber"})
    if (auto text = key_text(doc, key)) return "id:" + *text;
  const auto org = key_text(doc, "orgId");
  if (auto sku = key_text(doc, "sku"); org && sku) return "sku:" + *org + ":" + *sku;
  if (auto clerk = key_text(doc, "clerkId")) return "id:" + *clerk;
  const auto email = key_text(doc, "email");
  if (org && email) return "member:" + *org + ":" + unicode::to_lower(*email);
  if (email) return "email:" + unicode::to_lower(*email);
  if (auto user = key_text(doc, "username")) return "user:" + unicode::to_lower(*user);
  return "json:" + json::to_text(doc);
}

// The archived documents not yet stored, as steps of the intent: put by
// their id, or (when one has none) the collection replaced whole.
Status merge_collection(const store::AppState& app, const OwnedOrgs& owned, const std::string& collection,
                        const json::array& archived, Counts& counts, store::Intent& intent) {
  auto stored = store::read_docs(app, collection);
  if (!stored) return std::move(stored).take_error();
  std::set<std::string> known;
  for (const auto& d : *stored) known.insert(identity(d));
  const std::size_t before = stored->size();
  bool every_id = true;
  const auto belongs = owned.scope(collection);
  for (const auto& d : archived) {
    if (belongs(d) && known.insert(identity(d)).second) {
      stored->push_back(d);
      every_id = every_id && own_id(d).has_value();
      ++counts.added;
    } else {
      ++counts.skipped;
    }
  }
  if (stored->size() == before) return {};
  if (!every_id) {
    intent.replace(collection, std::move(*stored));
    return {};
  }
  for (std::size_t i = before; i < stored->size(); ++i) intent.put(collection, (*stored)[i]);
  return {};
}

struct Secrets {
  bool skipped = false;
  bool applied = false;
};

Status merge_accounts(const store::AppState& app, const OwnedOrgs& owned, const auth::Accounts& archived,
                      Secrets& secrets, store::Intent& intent) {
  auto stored = auth::load_offline_users(store::secrets_dir(app));
  if (!stored) return std::move(stored).take_error();
  bool changed = false;
  for (const auto& a : archived) {
    bool taken = !owned.has_account(a) || auth::find_account_by_id(*stored, a.id) || auth::find_offline_user(*stored, a.email) ||
                 (a.username && auth::find_offline_user(*stored, *a.username));
    if (taken) {
      secrets.skipped = true;
      continue;
    }
    stored->push_back(a);
    secrets.applied = changed = true;
  }
  if (changed) auth::stage_offline_users(intent, *stored);
  return {};
}

// Organisations of the archive that this device does not hold at all are
// restored whole too: that changes no organisation kept here.
Status add_new_orgs(const store::AppState& app, const std::vector<std::pair<std::string, json::array>>& collections,
                    OwnedOrgs& owned) {
  auto local = store::read_docs(app, "orgs");
  if (!local) return err(local.error());
  for (const auto& [collection, docs] : collections) {
    if (collection != "orgs") continue;
    for (const auto& d : docs) {
      auto id = store::doc_id(d);
      if (id && !store::find_doc_by_id(*local, *id)) owned.orgs.insert(*id);
    }
  }
  return {};
}

}  // namespace

Answer merge_backup(const store::AppState& app, const auth::SessionState& session, std::string_view body) {
  if (auto refused = refuse_merge(app, session)) return *refused;
  auto parsed = json::parse(body);
  if (!parsed) return error_answer(400, "Backup data is not valid JSON: " + parsed.error());
  const json::value* files = json::find(*parsed, "files");
  if (!files || !files->is_object()) return error_answer(400, "Backup data has no files");

  // Read every file first, so a bad archive changes nothing.
  std::vector<std::pair<std::string, json::array>> collections;
  std::optional<auth::Accounts> accounts;
  for (const auto& [key, value] : files->get_object()) {
    std::string name(key);
    if (!value.is_string()) return error_answer(400, "Backup file " + name + " is not text");
    std::string_view text = value.get_string();
    if (name == kAccountsFile) {
      auto list = unicode::trim(text).empty() ? Result<auth::Accounts>(auth::Accounts{}) : auth::parse_accounts(text);
      if (!list) return error_answer(400, "Backup file " + name + ": " + list.error());
      accounts = std::move(*list);
      continue;
    }
    auto collection = collection_of(name);
    if (!collection) continue;  // not a collection of this system (the session file among them)
    auto docs = store::decode_collection_file(text, std::string(store::kDbName) + ":" + name);
    if (!docs) return error_answer(400, "Backup file " + name + ": " + docs.error());
    for (const auto& d : *docs)
      if (store::names_two_orgs(d)) return error_answer(400, "Backup file " + name + ": " + store::kTwoOrgs);
    collections.emplace_back(*collection, std::move(*docs));
  }

  // Signed out (allowed only on a data root without accounts) no organisation
  // is owned here yet: the archive's organisations are all new to the device.
  auto current = session.get();
  bool signed_out = current && !current->has_value();
  auto owned = signed_out ? Result<OwnedOrgs>(OwnedOrgs{}) : caller_orgs(app, session);
  if (!owned) return error_answer(500, owned.error());
  if (auto s = add_new_orgs(app, collections, *owned); !s) return error_answer(500, s.error());
  // Every change is decided before the first write and written through one
  // intent: a crash half-way through a restore finishes it whole at the next
  // start, and a failed write leaves the data root as it was.
  store::Intent intent;
  Counts counts;
  for (const auto& [collection, docs] : collections)
    if (auto s = merge_collection(app, *owned, collection, docs, counts, intent); !s)
      return error_answer(500, s.error());
  Secrets secrets;
  if (accounts)
    if (auto s = merge_accounts(app, *owned, *accounts, secrets, intent); !s) return error_answer(500, s.error());
  if (auto w = intent.commit(app); !w) return error_answer(500, w.error());

  json::Writer w;
  w.begin_object();
  w.key("totals").begin_object().key("added").uinteger(counts.added).key("skipped").uinteger(counts.skipped).end_object();
  w.key("secrets").begin_object().key("skipped").boolean(secrets.skipped).key("applied").boolean(secrets.applied).end_object();
  w.end_object();
  return {200, w.take()};
}

}  // namespace vk::backup
