// The fold: the data root's write-ahead log folded into the collection
// files, so that the log stays short and a fresh start reads little of it.
//
// A fold writes each collection the log touches whole (its temporary file
// and rename, as any direct write of it) from its file and the records after
// it, never from the collections in memory; records the positions the files
// hold in "{data root}/log/positions"; and starts the log afresh after the
// folded record, keeping any later ones. Between folds the files hold what
// the last fold (or a release without a log) wrote, and the log holds every
// change since; replaying a record the files already hold is harmless (its
// steps are whole documents put or removed, whole collections replaced).
//
// No command folds. A fold is wanted once the log has grown past
// kCheckpointLogBytes (fold_wanted), and runs beside the commands, off
// their path; the backup export and the store inspection fold first, since
// they show the files themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "core/result.hpp"
#include "store/paths.hpp"
#include "store/positions.hpp"

namespace vk::store {

// The log's size past which a fold is wanted soon. A commit never folds:
// the app and the runners fold on a thread beside their commands. Below it
// a fresh start replays the log at the cost of its records; a fold rewrites
// each collection the log touches whole (some 300 MB at 100,000 orders), so
// that it pays only once the log is this large.
inline constexpr std::uint64_t kCheckpointLogBytes = 16u << 20;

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
// Whether a fold is planned whatever the log's size, or only while it is
// still wanted once this process has caught up (another may have folded
// since this one asked fold_wanted).
enum class FoldWhen { Always, Wanted };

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
  friend Result<PlannedFold> plan_checkpoint(const AppState& app, FoldWhen when);
  friend Status write_checkpoint_files(const AppState& app, PlannedFold& fold);
  friend Status finish_checkpoint(const AppState& app, PlannedFold& fold);
  void discard();
  std::unique_ptr<Plan> plan_;
};
Result<PlannedFold> plan_checkpoint(const AppState& app, FoldWhen when = FoldWhen::Always);
Status write_checkpoint_files(const AppState& app, PlannedFold& fold);
Status finish_checkpoint(const AppState& app, PlannedFold& fold);

// For tests: called by write_checkpoint_files before each collection's file
// is read, with the collection's name (none when empty).
void set_fold_write_hook(std::function<void(std::string_view collection)> hook);

// Whether the log, as this process last read or wrote it, is past
// kCheckpointLogBytes (folded by any process since, it is not); asking
// never waits.
bool fold_wanted(const AppState& app);

// How many records the log holds that the files do not (0 without a log).
std::size_t unfolded_records(const AppState& app);

}  // namespace vk::store
