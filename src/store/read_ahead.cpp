#include "store/read_ahead.hpp"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "store/collections.hpp"
#include "store/crypto.hpp"
#include "store/db_lock.hpp"
#include "store/file.hpp"
#include "store/pending_intents.hpp"
#include "store/replay.hpp"
#include "store/root_lock.hpp"

namespace vk::store {

namespace {

// One collection read ahead: queued, decoding, then ready to join the
// cache, then gone (joined, taken or claimed by a read, or dropped).
struct Ahead {
  enum class Stage { Queued, Decoding, Ready, Gone };
  std::string root, collection;
  Stage stage = Stage::Queued;
  bool exists = false;
  FileIdentity id;  // of the file decoded
  // Once ready. Only ever moved by construction: a move assignment into
  // an array of other storage copies every value.
  std::optional<json::array> docs;
};

// What a decoding thread reads for one collection.
struct Job {
  std::shared_ptr<Ahead> ahead;
  std::unique_ptr<OpenedFile> file;
  std::filesystem::path path;
};

std::mutex g_mu;
std::condition_variable g_changed;
std::vector<std::shared_ptr<Ahead>> g_ahead;  // queued, decoding or ready
std::vector<std::thread> g_threads;
std::atomic<bool> g_stopping{false};

std::shared_ptr<Ahead> find_locked(std::string_view root, std::string_view collection) {
  for (const auto& a : g_ahead)
    if (a->root == root && a->collection == collection) return a;
  return nullptr;
}

// Marks it gone; what it held is the caller's, to let go of outside every
// lock (none: a read took it first, or it failed).
std::optional<Ahead> leave(const std::shared_ptr<Ahead>& a) {
  std::lock_guard lock(g_mu);
  std::erase(g_ahead, a);
  std::optional<Ahead> out;
  if (a->stage == Ahead::Stage::Ready && a->docs) out.emplace(std::move(*a));
  a->stage = Ahead::Stage::Gone;
  g_changed.notify_all();
  return out;
}

// The documents as a read of the file makes them, while the file is still
// the one decoded: its documents and then the log's records after the
// position it holds. The caller holds DB_LOCK and has caught up.
std::optional<Cached> adopt(const AppState& app, RootState& r, std::string_view collection, Ahead& a, bool exists,
                            const FileIdentity& id) {
  if (a.exists != exists || (exists && !(a.id == id))) return std::nullopt;
  Cached cached;
  if (r.touched.contains(collection)) {
    cached.ids = std::make_shared<IdIndex>(index_ids(*a.docs));
    replay(r.tail, collection, held_through(positions(app, r), collection), r.applied, *a.docs, cached.ids.get());
  }
  cached.exists = a.exists;
  cached.id = std::move(a.id);
  cached.docs = cache_tree(std::move(*a.docs));
  return cached;
}

// The files of the collections neither held nor read ahead already, opened.
// No lock is needed: a file is replaced whole (renamed into place), and the
// join checks that it still stands.
std::vector<Job> look(const AppState& app, const std::vector<std::string>& collections, const Result<Key>& key) {
  std::vector<Job> jobs;
  auto db = lock_db();
  if (!db) return jobs;
  const RootState& r = state_of(app);
  const std::string root_text = app.data_root.string();
  std::set<std::string, std::less<>> seen;
  for (const auto& name : collections) {
    if (!seen.insert(name).second || r.cache.contains(name)) continue;
    {
      std::lock_guard lock(g_mu);
      if (find_locked(root_text, name)) continue;
    }
    Job job;
    job.path = db_dir(app) / collection_file_name(name);
    auto file = open_collection_file(job.path, key);
    if (!file) continue;  // the command's own read reports it
    job.file = std::make_unique<OpenedFile>(std::move(*file));
    job.ahead = std::make_shared<Ahead>();
    job.ahead->root = root_text;
    job.ahead->collection = name;
    job.ahead->exists = job.file->exists;
    job.ahead->id = job.file->id;
    {
      std::lock_guard lock(g_mu);
      g_ahead.push_back(job.ahead);
    }
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// Decodes the job's file unless a read claimed it first; whether it is
// ready.
bool decode(Job& job, const Result<Key>& key) {
  {
    std::lock_guard lock(g_mu);
    if (job.ahead->stage != Ahead::Stage::Queued) return false;
    job.ahead->stage = Ahead::Stage::Decoding;
  }
  std::optional<json::array> docs;
  try {
    auto decoded = decode_opened_file(*job.file, job.path, kDbName, key);
    job.file.reset();
    if (!decoded || g_stopping) return false;
    docs.emplace(std::move(*decoded));
  } catch (const std::exception&) {
    return false;  // the command's own read meets the fault
  }
  std::lock_guard lock(g_mu);
  job.ahead->docs.emplace(std::move(*docs));
  job.ahead->stage = Ahead::Stage::Ready;
  g_changed.notify_all();
  return true;
}

// A ready collection joins the cache under the data root's lock, as a
// command's read would make it, unless a read took it first or its file
// changed meanwhile. False when the lock was not free within `wait`: it
// stays ready, for a read to take or a later join.
bool join(const AppState& app, const std::shared_ptr<Ahead>& a, const Result<Key>& key,
          std::chrono::milliseconds wait = kRootLockWait) {
  std::optional<Ahead> dropped;  // let go of after the locks
  auto root = lock_data_root(app.data_root, RootLock::Mode::Exclusive, wait);
  if (!root && root.error() == kDataRootBusy && wait < kRootLockWait) return false;
  if (!root || !finish_pending_intents(app)) {
    dropped = leave(a);
    return true;
  }
  auto db = lock_db();
  if (!db) {
    dropped = leave(a);
    return true;
  }
  RootState& r = state_of(app);
  const bool caught = catch_up_locked(app, r).ok();
  dropped = leave(a);
  if (!caught || !dropped || r.cache.contains(dropped->collection)) return true;
  auto file = open_collection_file(db_dir(app) / collection_file_name(dropped->collection), key);
  if (!file) return true;
  if (auto cached = adopt(app, r, dropped->collection, *dropped, file->exists, file->id))
    r.cache[dropped->collection] = std::move(*cached);
  return true;
}

// What the log holds is applied as a command's catch-up applies it (a
// damaged log set aside), so that the set-up step's catch-up and the joins
// find it done.
void catch_up_ahead(const AppState& app) {
  auto root = lock_data_root(app.data_root);
  if (!root || !finish_pending_intents(app)) return;
  auto db = lock_db();
  if (db) (void)catch_up_locked(app, state_of(app));
}

unsigned at_least_one(unsigned n) { return n == 0 ? 1 : n; }

}  // namespace

Status read_ahead_now(const AppState& app, const std::vector<std::string>& collections, unsigned threads,
                      const std::function<void()>& before_joining) {
  auto key = derive_db_key();
  if (!key) return err(key.error());
  std::vector<Job> jobs = look(app, collections, key);
  // Largest first, so that the longest decode is never the last to start.
  std::sort(jobs.begin(), jobs.end(), [](const Job& x, const Job& y) { return x.file->size > y.file->size; });
  std::atomic<std::size_t> next{0};
  std::vector<std::shared_ptr<Ahead>> ready(jobs.size());
  // Each joins as soon as it is decoded when the data root's lock is free
  // (its log records are then applied off the first command's path; the
  // set-up step and the commands never queue behind the joins), else after
  // the decodes, as all do with `before_joining`.
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      if (g_stopping || !decode(jobs[i], key))
        (void)leave(jobs[i].ahead);
      else if (before_joining || !join(app, jobs[i].ahead, key, std::chrono::milliseconds(0)))
        ready[i] = jobs[i].ahead;
    }
  };
  std::vector<std::thread> helpers;
  // False when no thread is to be had: the threads there are decode the rest.
  auto start = [&](std::function<void()> run) {
    try {
      helpers.emplace_back(std::move(run));
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  };
  // With more than one thread, one first applies the log beside the decodes.
  const bool beside = at_least_one(threads) > 1 && start([&] {
    catch_up_ahead(app);
    work();
  });
  const std::size_t decoders = std::min<std::size_t>(at_least_one(threads), jobs.size());
  for (std::size_t i = beside ? 2 : 1; i < decoders; ++i)
    if (!start(work)) break;
  work();
  for (auto& t : helpers) t.join();
  if (before_joining) before_joining();
  for (const auto& a : ready)
    if (a) (void)join(app, a, key);
  return {};
}

void read_ahead(const AppState& app, std::vector<std::string> collections, unsigned threads) {
  if (collections.empty()) return;
  std::lock_guard lock(g_mu);
  static const bool hooked = [] {
    // The process's exit waits for what is under way (at most the decode of
    // one file), so that no reader outlives the cache it fills.
    std::atexit([] {
      g_stopping = true;
      wait_for_read_ahead();
    });
    return true;
  }();
  (void)hooked;
  try {
    g_threads.emplace_back([app, collections = std::move(collections), threads] {
      (void)read_ahead_now(app, collections, threads, {});
    });
  } catch (const std::system_error&) {
    // no thread to be had: the first reads read the files themselves
  }
}

void wait_for_read_ahead() {
  while (true) {
    std::vector<std::thread> running;
    {
      std::lock_guard lock(g_mu);
      running.swap(g_threads);
    }
    if (running.empty()) return;
    for (auto& t : running) t.join();
  }
}

std::optional<Cached> take_read_ahead(const AppState& app, RootState& r, std::string_view collection, bool exists,
                                      const FileIdentity& id) {
  std::shared_ptr<Ahead> a;
  {
    std::unique_lock lock(g_mu);
    a = find_locked(app.data_root.string(), collection);
    if (!a) return std::nullopt;
    // One not begun may wait behind a join that waits for this caller's
    // locks: the caller reads it itself.
    if (a->stage == Ahead::Stage::Queued) {
      a->stage = Ahead::Stage::Gone;
      std::erase(g_ahead, a);
      return std::nullopt;
    }
    // A decode takes no lock: waiting for it here, under DB_LOCK, never
    // holds it up.
    g_changed.wait(lock, [&] { return a->stage != Ahead::Stage::Decoding; });
  }
  auto taken = leave(a);
  if (!taken) return std::nullopt;
  auto cached = adopt(app, r, collection, *taken, exists, id);
  if (!cached && taken->docs) let_go(cache_tree(std::move(*taken->docs)));  // freed beside the caller's own read
  return cached;
}

}  // namespace vk::store
