#include "store/replay.hpp"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "store/cache.hpp"
#include "store/collections.hpp"
#include "store/crypto.hpp"
#include "store/fold.hpp"
#include "store/fs.hpp"
#include "store/log_salvage.hpp"

namespace vk::store {

void apply_to_cache(RootState& r, const json::array& steps) {
  for (const auto& s : steps) {
    const boost::json::string* name = step_collection(s);
    if (!name) continue;
    auto it = r.cache.find(std::string(*name));
    if (it == r.cache.end()) continue;
    apply_cached(it->second, s.get_object());
  }
}

const Positions& positions(const AppState& app, RootState& r) {
  if (r.positions) return *r.positions;
  r.positions.emplace();
  if (!r.log) return *r.positions;
  PositionsFile file = read_positions_file(log_dir(app));
  // Positions of another log (one made afresh), or that do not verify, say
  // nothing of this one.
  if (file.state == PositionsFile::State::Good && file.log == r.log->id()) *r.positions = std::move(file.held);
  return *r.positions;
}

// Reads the whole log afresh: what is held in memory is dropped.
Status reread(RootState& r) {
  drop_collections(r);
  r.tail.clear();
  r.touched.clear();
  auto records = r.log->read_after(0);
  if (!records) return err(records.error());
  for (auto& rec : *records) add_to_tail(r, std::make_shared<const LogRecord>(std::move(rec)));
  r.applied = r.log->next_seq() - 1;
  g_fold_wanted.store(r.log->size() > kCheckpointLogBytes);
  return {};
}

namespace {

// Records that leave the tail are freed beside the caller: after another
// process's fold that is every record it folded, parsed, which would
// otherwise be freed node by node by the command that notices the fold.
void let_go_records(Records records) {
  std::vector<std::shared_ptr<const json::array>> trees;
  trees.reserve(records.size());
  for (auto& rec : records) {
    const json::array* steps = &rec->steps;
    trees.emplace_back(std::move(rec), steps);
  }
  let_go_all(std::move(trees));
}

// After another process's fold: the files it rewrote hold what this
// process's collections hold through the fold's last record, which this
// process has applied. Each collection keeps its documents and takes its
// file's new identity; one whose file holds records this process has not
// seen is let go of, to be read again.
void adopt_folded_files(const AppState& app, RootState& r) {
  const Positions& held = positions(app, r);
  auto key = derive_db_key();
  for (auto it = r.cache.begin(); it != r.cache.end();) {
    auto file = key ? open_collection_file(db_dir(app) / collection_file_name(it->first), key)
                    : Result<OpenedFile>(err(key.error()));
    if (file && held_through(held, it->first) <= r.applied) {
      it->second.exists = file->exists;
      it->second.id = std::move(file->id);
      ++it;
    } else {
      let_go(std::move(it->second.docs));
      it = r.cache.erase(it);
    }
  }
}

// Brings the state up to the log's end, reading nothing the log does not
// vouch for. The caller holds DB_LOCK.
Status catch_up_through(const AppState& app, RootState& r) {
  if (!r.log) {
    const std::filesystem::path path = log_dir(app) / kLogFileName;
    // A log that is not this data root's is set aside before it is read.
    if (auto foreign = set_aside_foreign_log(app.data_root); !foreign) return err(foreign.error());
    if (::access(path.c_str(), F_OK) != 0) {
      if (errno == ENOENT) return {};  // no log yet: the files are the whole truth
      return err("read " + path_text(path) + ": " + os_error_text(errno));
    }
    auto log = Log::open(app.data_root);
    if (!log) return err(log.error());
    if (auto held = trust_positions(app.data_root, log->id(), log->first_seq(), log->next_seq() - 1); !held)
      return err(held.error());
    if (auto lost = note_lost_files(app.data_root); !lost) return lost;
    r.log.emplace(std::move(*log));
    return reread(r);
  }
  const std::uint64_t first_before = r.log->first_seq();
  const std::string generation_before = r.log->generation();
  auto records = r.log->read_after(r.applied);
  if (!records) return err(records.error());
  // Started afresh past what this process has seen: the records it missed
  // are in the files now.
  // Or records set aside by another process (a new generation), which this
  // one may have applied, and whose numbers may stand for new records now:
  // read again from the files.
  if (r.log->first_seq() > r.applied + 1 || r.log->next_seq() <= r.applied ||
      r.log->generation() != generation_before)
    return reread(r);
  if (r.log->first_seq() != first_before) {
    // Folded by another process: the records the files hold leave the tail,
    // and nothing held is read again.
    Records folded;
    trim_tail(r, r.log->first_seq() - 1, &folded);
    let_go_records(std::move(folded));
    r.positions.reset();
    adopt_folded_files(app, r);
  }
  for (auto& rec : *records) {
    apply_to_cache(r, rec.steps);
    r.applied = rec.seq;
    add_to_tail(r, std::make_shared<const LogRecord>(std::move(rec)));
  }
  // A log grown past its size by any process is folded soon, by whichever
  // process looks next (a runner included); one folded by another is not
  // folded again here.
  g_fold_wanted.store(r.log->size() > kCheckpointLogBytes);
  return {};
}

}  // namespace

// The same; a record that does not read is set aside with all after it
// (store/log_salvage.hpp), and the log read afresh.
Status catch_up_locked(const AppState& app, RootState& r) {
  Status caught = catch_up_through(app, r);
  if (caught) return caught;
  auto aside = set_aside_damaged_log(app.data_root);
  if (!aside || (!*aside && !r.log)) return caught;
  // Set aside now, or by another process since this one read the log.
  drop_collections(r);
  r = RootState{};
  return catch_up_through(app, r);
}

// Through which record the collection's file holds the log.
std::uint64_t held_through(const Positions& held, std::string_view collection) {
  auto p = held.find(collection);
  return p == held.end() ? 0 : p->second;
}

// Applies to the documents the steps for the collection of the records
// numbered above `from` through `through`: what a fresh start does with the
// documents of its file. With `ids` (the documents' index of ids), puts
// find their documents through it.
void replay(const Records& records, std::string_view collection, std::uint64_t from, std::uint64_t through,
            json::array& docs, IdIndex* ids) {
  for (const auto& rec : records) {
    if (rec->seq <= from || rec->seq > through) continue;
    for (const auto& s : rec->steps) {
      const boost::json::string* c = step_collection(s);
      if (!c || *c != collection) continue;
      if (ids)
        apply_intent_step(docs, s.get_object(), nullptr, *ids);
      else
        apply_intent_step(docs, s.get_object());
    }
  }
}

}  // namespace vk::store
