// The app's collections between the files and the write-ahead log.
//
// A change is one record appended to the data root's log (store/log.hpp)
// and flushed before the command answers; the collection files are not
// written on the command path. Each process keeps the collections it has
// read parsed in memory, brought up to date from every record: its own at
// once, other processes' when it next takes the data root's lock (catch_up),
// or sooner, at a read that finds the log grown. A collection not in memory
// is its file and then the records after the log position the file holds.
//
// The fold of the log into the files is store/fold.hpp's; how a collection
// is made from its file and the log, and how this process catches up with
// others, store/replay.hpp's.
//
// A data root without a log (as the last release left it) is read as its
// files say; the first change makes the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/fold.hpp"
#include "store/intent.hpp"
#include "store/log.hpp"
#include "store/paths.hpp"

namespace vk::store {

// Applies the records other processes appended since this one last looked.
// A record that does not read is set aside with every record after it, and
// a log that is not this data root's whole (store/log_salvage.hpp), so that
// the data root opens with what came before; a positions file naming
// records past the log's end is an error. The caller holds the data root's
// lock.
Status catch_up(const AppState& app);

// Decodes what the log holds past what this process has read, with no lock
// held (Log's decode_ahead), so that the catch-up after it under the locks
// holds them for little more than reading the bytes: before a fold's plan,
// and before a process's first command (`unread_log_only`: only while it
// has read nothing of the log).
void decode_log_ahead(const AppState& app, bool unread_log_only = false);

// Appends one record of the collection steps (Intent's forms) and applies
// it to the collections in memory and to the held ones. A failed append
// changes nothing.
Status commit_steps(const AppState& app, const json::array& steps, const std::vector<HeldCollection>& held = {});

// The collection's shared view and where in it the documents with the id
// stand (in order), from an index of ids kept with the cached collection:
// built at the first look and kept up to date with every change.
struct DocsWithId {
  std::shared_ptr<const json::array> docs;
  std::vector<std::size_t> at;
};
Result<DocsWithId> find_shared_by_id(const AppState& app, std::string_view collection, std::string_view id);

// Where in `docs`, a view of the collection read through read_docs_shared,
// the documents with the id stand (in order): through the index of ids kept
// with the cached collection while `docs` is still its view, else by looking
// through. The same for the documents whose top-level member `field` is the
// text `value`: an index per member is built at its first look and kept with
// the collection like the ids'. A command finds what it changes at the cost
// of what it finds, not of the collection's size.
std::vector<std::size_t> positions_with_id(const AppState& app, std::string_view collection, const json::array& docs,
                                           std::string_view id);
// `IdText` also takes a member that is an id as an object ({"$oid": value}),
// as record_id_text reads it.
enum class TextMatch { Text, IdText };
std::vector<std::size_t> positions_with_text(const AppState& app, std::string_view collection,
                                             const json::array& docs, std::string_view field, std::string_view value,
                                             TextMatch match = TextMatch::Text);

// Lets go of all this process holds of the data root, as a process starting
// afresh: the next read reads the files and the log again.
void forget_collections(const AppState& app);

// A point in the log as this process has applied it: the log's id (with its
// generation, once it has one) and the number of the last record applied (an
// empty id: no log yet).
struct LogMark {
  std::string log;
  std::uint64_t seq = 0;
  bool operator==(const LogMark&) const = default;
};
// What changed since a mark: the records applied after it, this process's
// own and other processes' alike, shared as parsed, for a caller that keeps
// something of its own in step with the collections and looks only at what
// it has not seen. `whole` when they are no longer all at hand (folded in
// the meantime, the log read afresh or another log, no log at all, or a
// mark of no log): the caller then looks at the collections whole.
struct ChangesSince {
  LogMark now;
  bool whole = false;
  std::vector<std::shared_ptr<const LogRecord>> records;
};
Result<ChangesSince> changes_since(const AppState& app, const LogMark& mark);

}  // namespace vk::store
