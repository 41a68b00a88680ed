// Writes that touch several collections, whole across a crash.
//
// A command that changes more than one collection gathers its changes in an
// Intent (documents to put, replacing the document with the same `_id` or
// appended, and ids to remove) and commits it. The commit first records the
// intent, encrypted like the collections, in "{data root}/intents", then
// writes each collection once, then clears the record. The changes are
// absolute (whole documents, not increments), so applying a recorded intent
// again is harmless.
//
// finish_intents applies every recorded intent left by a process that died
// half-way and clears it; the set-up step and the command dispatcher call it
// under the data root's lock before anything else reads the store, so no
// later change can come between a crash and its repair. Each recorded step
// also carries (as "undo") what takes it back to the state before the
// commit: a commit that fails, and cannot put back what it wrote (a full
// disk), leaves its record marked to be taken back instead, so a command
// that answered with an error is never finished later.
//
//   store::Intent intent;
//   intent.put("inventory_items", item);
//   intent.put("stock_movements", movement);
//   if (auto s = intent.commit(app, {{"inventory_items", &items}}); !s) return
//   s;
//
// Collections the caller already holds (read under the same lock, not yet
// changed) are passed to commit and changed in place instead of being read
// again. A collection is written only when its step changes it.
//
// Two more kinds of step: a collection whose documents carry no `_id` (the
// users mirror) is replaced whole, and a plain file of the secrets folder
// (the accounts file, the session) is replaced by its new text, so that an
// account and its records land together.
#pragma once

#include <unordered_map>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"
#include "store/place_index.hpp"

namespace vk::store {

inline constexpr const char* kIntentsFolder = "intents";

// A collection the caller holds, to be changed in place by the commit.
using HeldCollection = std::pair<std::string_view, json::array*>;

class Intent {
 public:
  // Every document put must carry an `_id`.
  void put(std::string_view collection, json::value doc);
  void remove(std::string_view collection, std::string_view id);
  // The collection's documents, all of them, in place of the stored ones
  // (this takes the place of any put or remove of the collection here).
  void replace(std::string_view collection, json::array docs);
  // The text in place of the secrets folder's file `name` (a plain file
  // name), written atomically with mode 0600.
  void write_secret(std::string_view name, std::string text);
  bool empty() const { return steps_.empty(); }

  // Records, writes every collection it changes once, clears. When a write
  // fails, the collections written before it are put back and the record
  // cleared (nothing changed); only if putting back fails too is the record
  // left, marked for finish_intents to take the change back.
  Status commit(const AppState& app, const std::vector<HeldCollection>& held = {});

  // {collection, put: [...], remove: [...], docs?: [...]} per collection and
  // {secret, text} per secrets file, in first-use order.
  const json::array& steps() const { return steps_; }

 private:
  json::object& step(std::string_view collection);
  json::array steps_;
};

// Whether the text is a plain file name of the secrets folder.
bool is_plain_secret_name(std::string_view name);

// Applies one collection's step to the documents; whether anything changed.
// `undo`, when given, receives the step that takes the change back.
bool apply_intent_step(json::array& docs, const json::object& step, json::object* undo = nullptr);

// Where the documents with each id stand in a collection, kept beside it.
// Places are held by the hash of the id (store/place_index.hpp), so that no
// id is copied; a look-up reads the documents to tell apart ids that share a
// hash.
class IdIndex {
 public:
  IdIndex() = default;
  explicit IdIndex(const json::array& docs);
  // Where the documents with the id stand in `docs` (the documents indexed),
  // in no particular order.
  std::vector<std::size_t> find(const json::array& docs, std::string_view id) const;
  // False only when no document has the id.
  bool may_hold(std::string_view id) const;
  // Files the document at `at` of `docs` (the documents indexed) under its
  // id; were the index to grow, it reads the others' ids again from `docs`.
  void add(const json::array& docs, std::string_view id, std::size_t at);

 private:
  PlaceIndex at_;
};
IdIndex index_ids(const json::array& docs);
// The same, with the index of the documents' ids: puts find their documents
// through it, and it is kept up to date (rebuilt after a step that removes
// or replaces documents, since those move the others).
bool apply_intent_step(json::array& docs, const json::object& step, json::object* undo, IdIndex& ids);

// Finishes every recorded intent (oldest first), or takes it back when its
// commit failed; the number finished or taken back. A
// record that cannot be decrypted is set aside as "{name}.unreadable" and
// reported on standard error; a failed write stops with its error and keeps
// the record for the next call.
Result<std::size_t> finish_intents(const AppState& app);

}  // namespace vk::store
