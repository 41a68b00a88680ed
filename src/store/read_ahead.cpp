#include "store/read_ahead.hpp"

#include <algorithm>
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

// One collection read ahead: decoding, then ready to join the cache, then
// gone (joined, taken by a read, or dropped).
struct Ahead {
  enum class Stage { Decoding, Ready, Gone };
  std::string root, collection;
  Stage stage = Stage::Decoding;
  bool exists = false;
  FileIdentity id;  // of the file decoded
  json::array docs;  // once ready
};

// What a decoding thread reads for one collection.
struct Job {
  std::shared_ptr<Ahead> ahead;
  std::unique_ptr<OpenedFile> file;
  std::filesystem::path path;
};

std::mutex g_mu;
std::condition_variable g_changed;
std::vector<std::shared_ptr<Ahead>> g_ahead;  // decoding or ready
std::vector<std::thread> g_threads;
std::atomic<bool> g_stopping{false};

std::shared_ptr<Ahead> find_locked(std::string_view root, std::string_view collection) {
  for (const auto& a : g_ahead)
    if (a->root == root && a->collection == collection) return a;
  return nullptr;
}

// Marks it gone; what it held is the caller's, to let go of outside every
// lock (an empty collection name: a read took it first, or it failed).
Ahead leave(const std::shared_ptr<Ahead>& a) {
  std::lock_guard lock(g_mu);
  std::erase(g_ahead, a);
  Ahead out;
  if (a->stage == Ahead::Stage::Ready) out = std::move(*a);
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
    cached.ids = std::make_shared<IdIndex>(index_ids(a.docs));
    replay(r.tail, collection, held_through(positions(app, r), collection), r.applied, a.docs, cached.ids.get());
  }
  cached.exists = a.exists;
  cached.id = std::move(a.id);
  cached.docs = cache_tree(std::move(a.docs));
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

// Decodes the job's file; whether it is ready.
bool decode(Job& job, const Result<Key>& key) {
  json::array docs;
  try {
    auto decoded = decode_opened_file(*job.file, job.path, kDbName, key);
    job.file.reset();
    if (!decoded || g_stopping) return false;
    docs = std::move(*decoded);
  } catch (const std::exception&) {
    return false;  // the command's own read meets the fault
  }
  std::lock_guard lock(g_mu);
  job.ahead->docs = std::move(docs);
  job.ahead->stage = Ahead::Stage::Ready;
  g_changed.notify_all();
  return true;
}

// A ready collection joins the cache under the data root's lock, as a
// command's read would make it, unless a read took it first or its file
// changed meanwhile.
void join(const AppState& app, const std::shared_ptr<Ahead>& a, const Result<Key>& key) {
  Ahead dropped;  // let go of after the locks
  auto root = lock_data_root(app.data_root);
  if (!root || !finish_pending_intents(app)) {
    dropped = leave(a);
    return;
  }
  auto db = lock_db();
  if (!db) {
    dropped = leave(a);
    return;
  }
  RootState& r = state_of(app);
  const bool caught = catch_up_locked(app, r).ok();
  dropped = leave(a);
  if (!caught || dropped.collection.empty() || r.cache.contains(dropped.collection)) return;
  auto file = open_collection_file(db_dir(app) / collection_file_name(dropped.collection), key);
  if (!file) return;
  if (auto cached = adopt(app, r, dropped.collection, dropped, file->exists, file->id))
    r.cache[dropped.collection] = std::move(*cached);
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
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      if (!g_stopping && decode(jobs[i], key))
        ready[i] = jobs[i].ahead;
      else
        (void)leave(jobs[i].ahead);
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min<std::size_t>(at_least_one(threads), jobs.size());
  for (std::size_t i = 1; i < wanted; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to be had: this one decodes the rest
    }
  }
  work();
  for (auto& t : helpers) t.join();
  if (before_joining) before_joining();
  for (const auto& a : ready)
    if (a) join(app, a, key);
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
    // Its decode takes no lock: waiting here, under DB_LOCK, never holds it up.
    g_changed.wait(lock, [&] { return a->stage != Ahead::Stage::Decoding; });
  }
  Ahead taken = leave(a);
  if (taken.collection.empty()) return std::nullopt;
  auto cached = adopt(app, r, collection, taken, exists, id);
  if (!cached) let_go(cache_tree(std::move(taken.docs)));  // freed beside the caller's own read
  return cached;
}

}  // namespace vk::store
