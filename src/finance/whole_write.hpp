// The changes of one finance command across collections, written together.
//
// While a WholeWrite is open, ledger postings made on this thread gather in
// it instead of being written; commit() hands them, with the documents put,
// to one store intent, so that a crash at any moment leaves the record, its
// mirror and its journal entry all stored or none of them. Every step is
// also judged against what is stored (a mirror or an entry by its source
// reference), so that a retry never makes a second one.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "accounting/journal.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/docs.hpp"
#include "store/intent.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// A record's mirror built against the stored documents of the mirrors'
// collection, with its new `_id`; none when the record has one already or
// needs none.
using MirrorBuild = Result<std::optional<json::object>> (*)(std::string_view org_id, const json::object& record,
                                                            const store::SharedDocs& stored);

// The organisation's stored mirrors with the source reference, in order.
std::vector<const json::value*> mirrors_of(const store::SharedDocs& stored, std::string_view org_id,
                                           std::string_view source_ref);

// The mirror build gives over the collection as stored.
Result<std::optional<json::object>> build_mirror(const store::AppState& app, std::string_view collection,
                                                 std::string_view org_id, const json::object& record,
                                                 MirrorBuild build);

class WholeWrite {
 public:
  explicit WholeWrite(const store::AppState& app) : app_(app), batch_(app) {}
  WholeWrite(const WholeWrite&) = delete;
  WholeWrite& operator=(const WholeWrite&) = delete;

  // Every document put carries an `_id`; it replaces the stored one with
  // that `_id`, else it is appended.
  void put(std::string_view collection, json::value doc) { intent_.put(collection, std::move(doc)); }
  void remove(std::string_view collection, std::string_view id) { intent_.remove(collection, id); }
  // Puts the record's mirror, when it needs one; a mirror that cannot be
  // made never fails the record: it is written to standard error after the
  // prefix.
  void put_mirror(std::string_view collection, std::string_view org_id, const json::object& record,
                  MirrorBuild build, std::string_view failure_prefix);
  // The organisation's document with the `_id`, shallow-patched and put. One
  // whose `_id` another organisation's document holds first is patched where
  // it is, in a write of its own. The patched document, or the store's error.
  Result<json::object> put_patched(std::string_view collection, std::string_view org_id, std::string_view id,
                                   const json::object& patch);
  // Writes every change once; a failed write leaves nothing changed.
  Status commit(const std::vector<store::HeldCollection>& held = {});

 private:
  const store::AppState& app_;
  accounting::JournalBatch batch_;
  store::Intent intent_;
};

// The organisation's document with the `_id`, shallow-patched, not written:
// "Document not found" unless it is the collection's first with that `_id`
// (the one a write by `_id` replaces) and the organisation's.
Result<json::object> patched_org_record(const store::AppState& app, std::string_view collection,
                                        std::string_view org_id, std::string_view id, const json::object& patch);

}  // namespace vk::finance
