#include "store/fold.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/collections.hpp"
#include "store/db_lock.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/log_salvage.hpp"
#include "store/replay.hpp"
#include "store/root_state.hpp"

namespace vk::store {

namespace {

// The positions file a fold will put in place, written and synced ahead
// under a temporary name: its path.
Result<std::filesystem::path> prepare_positions(const AppState& app, const std::string& log_id,
                                                const Positions& held) {
  const std::filesystem::path temp = log_dir(app) / temp_file_name(kPositionsFileName);
  if (auto w = write_file_synced(temp, positions_text(log_id, held)); !w) {
    ::unlink(temp.c_str());
    return err(w.error());
  }
  return temp;
}

// Renamed into place and not synced alone: the log's fresh start, renamed
// next in the same folder, syncs both. Once the files are synced either
// stands without the other (the old positions with the fresh log: a
// collection is its file and the records after an earlier position that
// the log still has, which the file holds already or not yet; the new
// positions with the old log: the records the files hold are skipped), and
// a journaling file system keeps the first of two renames in one folder
// whenever it keeps the second.
Status put_positions(const AppState& app, const std::filesystem::path& temp) {
  const std::filesystem::path dir = log_dir(app);
  if (::rename(temp.c_str(), (dir / kPositionsFileName).c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return err(os_error_text(e));
  }
  return {};
}

}  // namespace

bool fold_wanted(const AppState&) { return g_fold_wanted.load(); }

std::size_t unfolded_records(const AppState& app) {
  auto lock = lock_db();
  if (!lock) return 0;
  RootState& r = state_of(app);
  if (!catch_up_locked(app, r)) return 0;
  return r.tail.size();
}

// What a checkpoint folds: the log's records through `through` and the
// collections they touch, noted under DB_LOCK; then the files written from
// them, one by one.
namespace {

// A collection file as a fold found it: whether it was there, and what it was.
struct PlannedFile {
  bool exists = false;
  FileIdentity id;
};

bool same_file(const PlannedFile& planned, const OpenedFile& file) {
  return planned.exists == file.exists && (!file.exists || planned.id == file.id);
}

}  // namespace

struct PlannedFold::Plan {
  std::string log_id, generation;
  std::uint64_t first = 0, through = 0;
  std::vector<std::string> names;
  std::vector<PlannedFile> planned;  // each file as it was
  Records records;  // shared with the tail as they stand
  Positions held;
  std::vector<PreparedFile> files;  // written, not yet renamed
  std::optional<PreparedRestart> restart;  // the log's fresh start, made ready
  Positions folded;  // what the files hold once these are in place
  std::filesystem::path positions;  // their positions file, written ahead
  bool written = false;
  // The files the renames replace, held open until the fold is let go of:
  // the space of a large one is freed then, after the locks, not by the
  // rename under them.
  std::vector<int> replaced;
};

PlannedFold::PlannedFold() = default;
PlannedFold::PlannedFold(PlannedFold&&) noexcept = default;
PlannedFold& PlannedFold::operator=(PlannedFold&& other) noexcept {
  if (this == &other) return *this;
  PlannedFold gone(std::move(*this));
  plan_ = std::move(other.plan_);
  return *this;
}
PlannedFold::~PlannedFold() {
  discard();
  if (plan_)
    for (int fd : plan_->replaced) ::close(fd);
}
bool PlannedFold::empty() const { return !plan_; }

void PlannedFold::discard() {
  if (!plan_) return;
  for (const auto& f : plan_->files) discard_prepared_file(f);
  plan_->files.clear();
  if (plan_->restart) discard_restart(*plan_->restart);
  if (!plan_->positions.empty()) ::unlink(plan_->positions.c_str());
  plan_->positions.clear();
}

namespace {

std::function<void(std::string_view)> g_fold_write_hook;

// Whether every planned file stands as it was planned. The caller holds
// the data root's lock.
Result<bool> files_unchanged(const AppState& app, const PlannedFold::Plan& plan) {
  auto key = derive_db_key();
  for (std::size_t i = 0; i < plan.names.size(); ++i) {
    auto file = open_collection_file(db_dir(app) / collection_file_name(plan.names[i]), key);
    if (!file) return err(file.error());
    if (!same_file(plan.planned[i], *file)) return false;
  }
  return true;
}

}  // namespace

void set_fold_write_hook(std::function<void(std::string_view collection)> hook) {
  g_fold_write_hook = std::move(hook);
}

Result<PlannedFold> plan_checkpoint(const AppState& app, FoldWhen when) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  RootState& r = state_of(app);
  if (auto caught = catch_up_locked(app, r); !caught) return err(caught.error());
  PlannedFold fold;
  if (r.tail.empty()) return fold;
  if (when == FoldWhen::Wanted && r.log->size() <= kCheckpointLogBytes) return fold;
  fold.plan_ = std::make_unique<PlannedFold::Plan>();
  PlannedFold::Plan& plan = *fold.plan_;
  plan.log_id = r.log->id();
  plan.generation = r.log->generation();
  plan.first = r.log->first_seq();
  plan.through = r.applied;
  plan.records = r.tail;
  plan.held = positions(app, r);
  auto key = derive_db_key();
  for (const auto& [name, last] : r.touched) {
    // The file each is built from, which it replaces only as it stands.
    auto file = open_collection_file(db_dir(app) / collection_file_name(name), key);
    if (!file) return err(file.error());
    plan.names.push_back(name);
    plan.planned.push_back({file->exists, std::move(file->id)});
  }
  return fold;
}

// Each file is built from what a fresh start would read, held by this
// thread alone: the collection's file, decrypted and parsed anew, and the
// planned records after the position it holds. The collections in memory
// are not looked at, so that a commit meanwhile changes them in place.
Status write_checkpoint_files(const AppState& app, PlannedFold& fold) {
  if (!fold.plan_ || fold.plan_->written) return {};
  PlannedFold::Plan& plan = *fold.plan_;
  const std::filesystem::path dir = db_dir(app);
  auto key = derive_db_key();
  for (std::size_t i = 0; i < plan.names.size(); ++i) {
    const std::string& name = plan.names[i];
    if (g_fold_write_hook) g_fold_write_hook(name);
    const std::filesystem::path path = dir / collection_file_name(name);
    auto file = open_collection_file(path, key);
    if (file && !same_file(plan.planned[i], *file)) {
      // Written meanwhile (another process folding): this fold is void.
      fold.discard();
      fold.plan_.reset();
      return {};
    }
    auto docs = file ? decode_opened_file(*file, path, kDbName, key) : Result<json::array>(err(file.error()));
    if (!docs) {
      fold.discard();
      if (file && key) (void)note_unreadable_file(app.data_root, name, docs.error());
      return err(docs.error());
    }
    // Many puts into a large collection: each finds its document through
    // the index, as the cache's own changes do.
    IdIndex ids = index_ids(*docs);
    replay(plan.records, name, held_through(plan.held, name), plan.through, *docs, &ids);
    // Written in full: byte for byte what a direct write of the documents
    // gives.
    auto prepared = prepare_file(dir, kDbName, name, *docs);
    if (!prepared) {
      fold.discard();
      return err(prepared.error());
    }
    plan.files.push_back(std::move(*prepared));
  }
  plan.records.clear();
  // The positions the files will hold, and the log's records after the
  // folded ones, are written ahead too, so that the finish renames them
  // and copies only the records appended from here on.
  plan.folded = plan.held;
  for (const auto& name : plan.names) plan.folded[name] = plan.through;
  auto positions = prepare_positions(app, plan.log_id, plan.folded);
  if (!positions) {
    fold.discard();
    return err("write " + path_text(log_dir(app) / kPositionsFileName) + ": " + positions.error());
  }
  plan.positions = std::move(*positions);
  if (auto lock = lock_db()) {
    RootState& r = state_of(app);
    if (r.log && r.log->id() == plan.log_id) plan.restart = r.log->note_restart(plan.through);
  }
  if (plan.restart && !prepare_restart(*plan.restart)) plan.restart.reset();
  plan.written = true;
  return {};
}

Status finish_checkpoint(const AppState& app, PlannedFold& fold) {
  if (!fold.plan_) return {};
  if (!fold.plan_->written) return err("the checkpoint's files were not written");
  PlannedFold::Plan& plan = *fold.plan_;
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  RootState& r = state_of(app);
  // With the log's fresh start made ready, the log is not read here: the
  // file noted, opening with the header it had, is the log the fold
  // planned (nobody folded it meanwhile), and the records appended since
  // move over as bytes; this process reads them at its next look. Without
  // it, the log is read to its end first.
  const bool ready = plan.restart && plan.restart->file_first == plan.first && r.log &&
                     r.log->id() == plan.log_id && plan.restart->generation == plan.generation &&
                     log_unchanged(*plan.restart);
  if (!ready) {
    if (auto caught = catch_up_locked(app, r); !caught) return caught;
    // Folded by another meanwhile: these files may hold less than theirs.
    // Records set aside meanwhile: these files may hold some of them.
    if (!r.log || r.log->id() != plan.log_id || r.log->generation() != plan.generation ||
        r.log->first_seq() != plan.first) {
      fold.discard();
      return {};
    }
  }
  auto unchanged = files_unchanged(app, plan);
  if (!unchanged || !*unchanged) fold.discard();
  if (!unchanged) return err(unchanged.error());
  if (!*unchanged) return {};
  std::vector<PreparedFile> files = std::move(plan.files);
  plan.files.clear();
  auto hold = [&](const std::filesystem::path& path) {
    if (int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) plan.replaced.push_back(fd);
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    // One renamed before a failure holds records the log still has. The
    // folder is synced once, after the last, before the positions name them.
    hold(files[i].path);
    auto written = put_prepared_file(std::move(files[i]), false);
    if (!written) {
      for (std::size_t j = i + 1; j < files.size(); ++j) discard_prepared_file(files[j]);
      return err(written.error());
    }
    const std::string& name = plan.names[i];
    if (auto it = r.cache.find(name); it != r.cache.end()) {
      it->second.exists = true;
      it->second.id = std::move(*written);
    }
  }
  sync_dir(db_dir(app));
  if (auto w = put_positions(app, plan.positions); !w)
    return err("write " + path_text(log_dir(app) / kPositionsFileName) + ": " + w.error());
  plan.positions.clear();
  r.positions = std::move(plan.folded);
  hold(r.log->path());
  if (auto restarted = ready ? r.log->restart_from(*plan.restart)
                             : r.log->restart_after(plan.through, plan.restart ? &*plan.restart : nullptr);
      !restarted) {
    sync_dir(log_dir(app));  // the positions, at least
    return restarted;
  }
  // The folded records leave the tail; the fold lets go of them, after the
  // locks (a large record takes a while to free).
  plan.records.clear();
  trim_tail(r, plan.through, &plan.records);
  g_fold_wanted.store(r.log->size() > kCheckpointLogBytes);
  return {};
}

Status checkpoint(const AppState& app) {
  auto planned = plan_checkpoint(app);
  if (!planned) return err(planned.error());
  if (auto written = write_checkpoint_files(app, *planned); !written) return written;
  return finish_checkpoint(app, *planned);
}

}  // namespace vk::store
