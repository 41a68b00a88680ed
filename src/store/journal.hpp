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
// A checkpoint folds the log into the files: each collection the log
// touches is written whole (its temporary file and rename, as any direct
// write of it) from its file and the records after it, never from the
// collections in memory, the positions the files hold are recorded in
// "{data root}/log/positions", and the log starts afresh after the folded
// record, keeping any later ones. Between checkpoints the files hold what
// the last checkpoint (or a release without a log) wrote, and the log holds
// every change since; replaying a record the files already hold is harmless
// (its steps are whole documents put or removed, whole collections
// replaced).
//
// A data root without a log (as the last release left it) is read as its
// files say; the first change makes the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/intent.hpp"
#include "store/paths.hpp"

namespace vk::store {

inline constexpr const char* kPositionsFileName = "positions";
// The log's size past which a fold is wanted soon. A commit never folds:
// the app folds after its reply, the runners at exit.
inline constexpr std::uint64_t kCheckpointLogBytes = 16u << 20;

// Applies the records other processes appended since this one last looked.
// A record that does not read is set aside with every record after it, and
// a log that is not this data root's whole (store/log_salvage.hpp), so that
// the data root opens with what came before; a positions file naming
// records past the log's end is an error. The caller holds the data root's
// lock.
Status catch_up(const AppState& app);

// Appends one record of the collection steps (Intent's forms) and applies
// it to the collections in memory and to the held ones. A failed append
// changes nothing.
Status commit_steps(const AppState& app, const json::array& steps, const std::vector<HeldCollection>& held = {});

// Folds the log into the collection files (nothing when it holds no
// record): plan_checkpoint, write_checkpoint_files and finish_checkpoint
// in a row. The caller holds the data root's lock. A failure leaves the
// files and the log agreeing (what was renamed holds records the log still
// has), and a later checkpoint does the rest.
Status checkpoint(const AppState& app);

// The same in three steps, so that the long one holds no lock and commits,
// of this process and of others, go on meanwhile:
// - plan_checkpoint, with the data root's lock held, notes what to fold: the
//   log's id, its first and last record, the collections the records touch
//   (and the identity of their files), and the records themselves, shared
//   as parsed. No collection is read or held.
// - write_checkpoint_files, with no lock held, writes each collection's
//   temporary file from what a fresh start would read: its file, decrypted
//   and parsed anew, and the planned records after the position the file
//   holds. One collection is in memory at a time, and nothing of it is
//   shared with the collections in memory, so commits meanwhile change
//   those in place. A file changed since the plan ends the fold unwritten.
// - finish_checkpoint, with the data root's lock held again, renames the
//   files into place, records the positions and starts the log afresh after
//   the folded records, keeping those appended since. When another process
//   folded meanwhile, or changed a file, the files are discarded instead.
// A fold let go of before its finish discards its temporary files.
class PlannedFold {
 public:
  PlannedFold();
  PlannedFold(PlannedFold&&) noexcept;
  PlannedFold& operator=(PlannedFold&&) noexcept;
  ~PlannedFold();
  // Nothing to fold (or nothing left: folded by another meanwhile).
  bool empty() const;
  struct Plan;  // the store's own

 private:
  friend Result<PlannedFold> plan_checkpoint(const AppState& app);
  friend Status write_checkpoint_files(const AppState& app, PlannedFold& fold);
  friend Status finish_checkpoint(const AppState& app, PlannedFold& fold);
  void discard();
  std::unique_ptr<Plan> plan_;
};
Result<PlannedFold> plan_checkpoint(const AppState& app);
Status write_checkpoint_files(const AppState& app, PlannedFold& fold);
Status finish_checkpoint(const AppState& app, PlannedFold& fold);

// For tests: called by write_checkpoint_files before each collection's file
// is read, with the collection's name (none when empty).
void set_fold_write_hook(std::function<void(std::string_view collection)> hook);

// Whether a log this process appended to has grown past kCheckpointLogBytes
// since its last fold; asking never waits.
bool fold_wanted(const AppState& app);

// How many records the log holds that the files do not (0 without a log).
std::size_t unfolded_records(const AppState& app);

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

}  // namespace vk::store
