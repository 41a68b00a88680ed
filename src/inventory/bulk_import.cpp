/*
 * Turns table rows into created, changed or skipped documents of one collection. bulk_upsert holds
 * the steps both imports share, and an ImportKind supplies what differs: the collection, the match
 * key and the functions that check a row, build its record and finish a created or updated
 * document. Stored documents are read once and indexed by key. Each row is then settled in memory
 * against that index, which also takes in the documents earlier rows created, and a single commit
 * at the end writes the outcome.
 */
#include "inventory/bulk_import.hpp"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "auth/guards.hpp"
#include "core/number_text.hpp"
#include "core/unicode.hpp"
#include "inventory/clock.hpp"
#include "inventory/item_numbers.hpp"
#include "inventory/items.hpp"
#include "inventory/suppliers.hpp"
#include "json/amounts.hpp"
#include "doc_writes/writes.hpp"
#include "store/docs.hpp"
#include "store/intent.hpp"
#include "store/file.hpp"
#include "store/time.hpp"

namespace vk::inventory {

namespace {

// What tells the two imports apart.
struct ImportKind {
  const char* collection;
  const char* match_key;
  // The row's error text when its required values are missing, or none.
  std::optional<std::string> (*missing)(const json::value& row);
  // Builds the record from the row into `out`; the row's error text instead
  // when one of its values cannot be stored.
  std::optional<std::string> (*record)(const json::value& row, std::string_view org_id, json::object& out);
  // Runs only for a row whose key matched nothing, on the built record before it joins the created
  // ones.
  void (*on_create)(json::object& doc);
  // Runs after the record's members were laid over the matched document, so it sees the merged
  // values.
  void (*on_update)(json::object& doc);
};

// A value that is missing or not a string gives the empty text, so a sku sent as the number 12
// counts as missing.
std::string row_text(const json::value& row, std::string_view key) {
  const auto* s = json::find_string(row, key);
  return s ? unicode::trim(*s) : std::string();
}

// Keys the row lacks stay out of the record instead of being blanked, so an update leaves the
// stored values for them alone. Values go in as given, without the trimming row_text does.
void copy_present(json::object& out, const json::value& row, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (const json::value* v = json::find(row, key)) out[key] = *v;
}

const ImportKind kItemImport{
    kItems,
    "sku",
    [](const json::value& row) -> std::optional<std::string> {
      std::string sku = row_text(row, "sku");
      if (!sku.empty() && !row_text(row, "name").empty()) return std::nullopt;
      return "Skipped row missing sku or name: " + sku;
    },
    [](const json::value& row, std::string_view org_id, json::object& r) -> std::optional<std::string> {
      r["orgId"] = org_id;
      r["sku"] = row_text(row, "sku");
      r["name"] = row_text(row, "name");
      r["quantity"] = 0;
      if (const json::value* location = json::find(row, "location")) r["location"] = *location;
      // A figure the row leaves out keeps what the item has (a new one 0
      // pieces); one that is not a number skips the row.
      if (auto refused = read_item_numbers(row, r)) return "Skipped row " + row_text(row, "sku") + ": " + *refused;
      return std::nullopt;
    },
    [](json::object& doc) { doc["_id"] = store::new_object_id(); },
    [](json::object&) {},
};

const ImportKind kSupplierImport{
    kSuppliers,
    "name",
    [](const json::value& row) -> std::optional<std::string> {
      if (!row_text(row, "name").empty()) return std::nullopt;
      return std::string("Skipped row missing supplier name");
    },
    [](const json::value& row, std::string_view org_id, json::object& r) -> std::optional<std::string> {
      r["orgId"] = org_id;
      r["name"] = row_text(row, "name");
      const auto* status = json::find_string(row, "status");
      // Only the exact text "inactive" gives inactive; "Inactive", another word or no status gives
      // active.
      r["status"] = status && *status == "inactive" ? "inactive" : "active";
      copy_present(r, row,
                   {"contactEmail", "contactPhone", "address", "city", "state", "zipCode", "country", "website",
                    "contactPerson", "notes"});
      return std::nullopt;
    },
    [](json::object& doc) {
      doc["_id"] = store::new_object_id();
      doc["createdAt"] = now_iso_millis();
      doc["updatedAt"] = now_iso_millis();
    },
    [](json::object& doc) {
      // The supplier record never carries createdAt, so a stored one survives the merge and only a
      // supplier without it gets the time of this import.
      if (!doc.contains("createdAt")) doc["createdAt"] = now_iso_millis();
      doc["updatedAt"] = now_iso_millis();
    },
};

Result<BulkUpsertResult> bulk_upsert(const ImportKind& kind, const store::AppState& app,
                                     const auth::SessionState& session, const json::array& rows,
                                     bool update_existing, bool dry_run) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  const std::string& org = ctx->companyId;
  auto shared = store::read_docs_shared(app, kind.collection);
  if (!shared) return std::move(shared).take_error();
  const json::array& docs = **shared;

  // The first of the organisation's documents for each match-key text. The
  // key's value never changes during an import, and new documents only add:
  // an index past the stored ones names one of them.
  std::unordered_map<std::string, std::size_t> first_match;
  for (std::size_t i = 0; i < docs.size(); ++i) {
    const json::value& d = docs[i];
    const auto* key = json::find_string(d, kind.match_key);
    // emplace keeps the first entry: with "A1" stored at 3 and 7, a row "A1" reaches only 3. The
    // stored text is compared as it stands, case included, while the row's key was trimmed.
    if (key && store::doc_in_org(d, org)) first_match.emplace(std::string(*key), i);
  }

  // Only the documents the import changes are copied out of the stored ones.
  std::vector<std::pair<std::size_t, json::value>> changed;
  std::unordered_map<std::size_t, std::size_t> changed_at;  // stored index -> entry of `changed`
  std::vector<json::value> created;
  // Gives the document to write to, copying a stored one at its first use only. With 10 stored
  // documents, index 3 is copied into `changed` once and index 10 is created[0]. The reference
  // holds only until `changed` or `created` grows, so it must not be kept for a later row.
  auto doc_at = [&](std::size_t i) -> json::value& {
    if (i >= docs.size()) return created[i - docs.size()];
    auto [it, fresh] = changed_at.try_emplace(i, changed.size());
    // The default storage gives the copy memory of its own, apart from that of the shared
    // documents.
    if (fresh) changed.emplace_back(i, json::value(docs[i], boost::json::storage_ptr()));
    return changed[it->second].second;
  };
  BulkUpsertResult result;
  for (const json::value& row : rows) {
    if (auto missing = kind.missing(row)) {
      result.errors.push_back(std::move(*missing));
      ++result.skipped;
      continue;
    }
    json::object record;
    if (auto refused = kind.record(row, org, record)) {
      result.errors.push_back(std::move(*refused));
      ++result.skipped;
      continue;
    }
    // Copied out because the record's members are moved away below. get_string needs a string
    // here, which kind.record stores for both kinds.
    const std::string key(record[kind.match_key].get_string());
    auto match = first_match.find(key);
    if (match == first_match.end()) {
      kind.on_create(record);
      // Entered before `created` grows, so the index names the new document: with 10 stored and 2
      // created it is 12, read back as created[2]. A later row with the same key matches it and is
      // counted as updated or skipped, not created twice.
      first_match.emplace(key, docs.size() + created.size());
      created.emplace_back(std::move(record));
      ++result.created;
    } else if (update_existing) {
      json::value& doc = doc_at(match->second);
      if (doc.is_object()) {
        // Members the record does not name stay as stored, `_id` among them, since only on_create
        // sets it.
        for (auto& [k, v] : record) doc.get_object()[k] = std::move(v);
        kind.on_update(doc.get_object());
      }
      ++result.updated;
    } else {
      ++result.skipped;
    }
  }
  // The counting is finished by now, so a dry run reports through the same path as a real import.
  // It still needs a valid session and a readable collection.
  if (dry_run) return result;
  store::Intent intent;
  doc_writes::put_all_at(app, intent, kind.collection, docs, std::move(changed), std::move(created));
  // `docs` refers into what is let go here, so nothing below may use it.
  shared->reset();  // nothing shared is held by the commit
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return result;
}

}  // namespace

std::string bulk_result_text(const BulkUpsertResult& result) {
  json::Writer w;
  w.begin_object();
  w.key("created").uinteger(result.created);
  w.key("updated").uinteger(result.updated);
  w.key("skipped").uinteger(result.skipped);
  w.key("errors").begin_array();
  for (const auto& e : result.errors) w.string(e);
  w.end_array();
  w.end_object();
  return w.take();
}

Result<BulkUpsertResult> bulk_upsert_inventory_items(const store::AppState& app, const auth::SessionState& session,
                                                     const json::array& rows, bool update_existing,
                                                     bool dry_run) {
  // A failure here ends the whole import with one error before any row is looked at, unlike a
  // refused figure, which skips only its own row.
  if (!json::amounts_fit(rows)) return err(json::kAmountTooLarge);
  return bulk_upsert(kItemImport, app, session, rows, update_existing, dry_run);
}

Result<BulkUpsertResult> bulk_upsert_suppliers(const store::AppState& app, const auth::SessionState& session,
                                               const json::array& rows, bool update_existing,
                                               bool dry_run) {
  return bulk_upsert(kSupplierImport, app, session, rows, update_existing, dry_run);
}

}  // namespace vk::inventory
