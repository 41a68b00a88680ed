#include "store/journal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/cache.hpp"
#include "store/collections.hpp"
#include "store/db_lock.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/log.hpp"

namespace vk::store {

namespace {

// A collection as this process holds it: the documents, and the file they
// were read from (or that there was none).
// Places by the hash of their text: no text is copied, and a look-up reads
// the documents it finds to tell them from another text's with the same hash.
using TextIndex = std::unordered_multimap<std::size_t, std::size_t>;

struct Cached {
  bool exists = false;
  FileIdentity id;
  std::shared_ptr<const json::array> docs;
  std::shared_ptr<IdIndex> ids;  // of `docs`, when built
  // Of `docs`, by a top-level text member, each built at its first look; an
  // entry whose document no longer holds the text is passed over when read.
  std::map<std::string, TextIndex, std::less<>> texts;
};

using Positions = std::map<std::string, std::uint64_t, std::less<>>;
// Log records as parsed once: shared, never changed, so that a fold can
// take them along without copying them.
using Records = std::vector<std::shared_ptr<const LogRecord>>;

// What this process knows of one data root. Every cached collection is up
// to date with the log through `applied`.
struct RootState {
  std::optional<Log> log;
  std::uint64_t applied = 0;
  Records tail;                        // the log's records through `applied`
  // Each collection the tail's records name, with the last record that
  // names it: kept as records join and leave the tail, so that a fold's
  // plan, under the locks, need not look through thousands of records.
  std::map<std::string, std::uint64_t, std::less<>> touched;
  std::optional<Positions> positions;  // what the files hold, read when first needed
  std::unordered_map<std::string, Cached> cache;
};

std::unordered_map<std::string, RootState> g_roots;
// Whether a log this process appended to has grown past its limit; read
// without DB_LOCK, so that asking never waits for a command.
std::atomic<bool> g_fold_wanted{false};

RootState& state_of(const AppState& app) { return g_roots[app.data_root.string()]; }

std::filesystem::path log_dir(const AppState& app) { return app.data_root / kLogFolder; }

const boost::json::string* step_collection(const json::value& step) {
  if (!step.is_object()) return nullptr;
  const json::value* c = step.get_object().if_contains("collection");
  return c && c->is_string() ? &c->get_string() : nullptr;
}

// A record joins the tail; what it names is noted.
void add_to_tail(RootState& r, std::shared_ptr<const LogRecord> rec) {
  for (const auto& s : rec->steps) {
    const boost::json::string* name = step_collection(s);
    if (!name) continue;
    auto it = r.touched.find(std::string_view(*name));
    if (it == r.touched.end())
      r.touched.emplace(std::string(*name), rec->seq);
    else
      it->second = std::max(it->second, rec->seq);
  }
  r.tail.push_back(std::move(rec));
}

// The records through `seq` leave the tail (into `gone`, when given), and
// the collections only they named with them.
void trim_tail(RootState& r, std::uint64_t seq, Records* gone = nullptr) {
  std::erase_if(r.tail, [&](auto& rec) {
    if (rec->seq > seq) return false;
    if (gone) gone->push_back(std::move(rec));
    return true;
  });
  std::erase_if(r.touched, [&](const auto& named) { return named.second <= seq; });
}

void drop_collections(RootState& r) {
  for (auto& [name, cached] : r.cache) let_go(std::move(cached.docs));
  r.cache.clear();
  r.positions.reset();
}

// The documents of a cached collection, to be changed: in place when the
// cache alone holds them, else a copy takes their place (views handed out
// are never changed).
json::array& changeable(Cached& cached) {
  if (cached.docs.use_count() != 1) cached.docs = cache_tree(json::kept_copy(*cached.docs));
  return const_cast<json::array&>(*cached.docs);
}

// The cached collection's index of ids, built at the first look.
IdIndex& ids_of(Cached& cached) {
  if (!cached.ids) cached.ids = std::make_shared<IdIndex>(index_ids(*cached.docs));
  return *cached.ids;
}

// A document's text under the member, a text or an id as an object ({"$oid"
// text}), where it is stored: what the text indexes are keyed by.
std::optional<std::string_view> member_id_text(const json::value& doc, std::string_view field) {
  const json::value* member = json::find(doc, field);
  if (!member) return std::nullopt;
  if (member->is_string()) return std::string_view(member->get_string());
  if (const auto* oid = json::find_string(*member, "$oid")) return std::string_view(*oid);
  return std::nullopt;
}

std::size_t text_hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

TextIndex index_texts(const json::array& docs, std::string_view field) {
  TextIndex index;
  index.reserve(docs.size());
  for (std::size_t i = 0; i < docs.size(); ++i)
    if (auto text = member_id_text(docs[i], field)) index.emplace(text_hash(*text), i);
  return index;
}

// Adds the document at `at` under its text, unless it is there already.
void note_text(TextIndex& index, const json::array& docs, std::string_view field, std::size_t at) {
  if (at >= docs.size()) return;
  auto text = member_id_text(docs[at], field);
  if (!text) return;
  const std::size_t hash = text_hash(*text);
  auto [from, to] = index.equal_range(hash);
  for (; from != to; ++from)
    if (from->second == at) return;
  index.emplace(hash, at);
}

// Applies a step to a cached collection, its indexes kept with it (a copy of
// the documents keeps their places). A put replaces a document in its place
// or adds one at the end, where the index of ids has it; a removal or a whole
// replacement moves places, and the text indexes are built again when next
// looked at.
void apply_cached(Cached& cached, const json::object& step) {
  IdIndex& ids = ids_of(cached);
  json::array& docs = changeable(cached);
  apply_intent_step(docs, step, nullptr, ids);
  if (cached.texts.empty()) return;
  const json::value* removes = step.if_contains("remove");
  if (step.contains("docs") || (removes && removes->is_array() && !removes->get_array().empty())) {
    cached.texts.clear();
    return;
  }
  const json::value* puts = step.if_contains("put");
  if (!puts || !puts->is_array()) return;
  for (const auto& doc : puts->get_array()) {
    auto id = doc_id(doc);
    if (!id) continue;
    for (std::size_t at : ids.find(docs, *id))
      for (auto& [field, index] : cached.texts) note_text(index, docs, field, at);
  }
}

// The cache's entry while `docs` is still its view. The caller holds
// DB_LOCK.
Cached* cached_view(RootState& r, std::string_view collection, const json::array& docs) {
  auto it = r.cache.find(std::string(collection));
  return it != r.cache.end() && it->second.docs.get() == &docs ? &it->second : nullptr;
}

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
  auto text = read_whole_file(log_dir(app) / kPositionsFileName);
  if (!text || !r.log) return *r.positions;
  auto v = json::parse(*text);
  if (!v || !v->is_object()) return *r.positions;
  const json::value* id = v->get_object().if_contains("log");
  const json::value* held = v->get_object().if_contains("held");
  // Positions of another log (one made afresh) say nothing of this one.
  if (!id || !id->is_string() || id->get_string() != r.log->id() || !held || !held->is_object())
    return *r.positions;
  for (const auto& kv : held->get_object())
    if (kv.value().is_uint64() || (kv.value().is_int64() && kv.value().get_int64() >= 0))
      r.positions->emplace(std::string(kv.key()), kv.value().to_number<std::uint64_t>());
  return *r.positions;
}

Status write_positions(const AppState& app, const RootState& r, const Positions& held) {
  json::object out;
  out["log"] = r.log->id();
  json::object by_collection;
  for (const auto& [name, seq] : held) by_collection[name] = seq;
  out["held"] = std::move(by_collection);
  const std::filesystem::path dir = log_dir(app);
  const std::filesystem::path temp = dir / temp_file_name(kPositionsFileName);
  if (auto w = write_file_synced(temp, json::to_text(json::value(std::move(out)))); !w) {
    ::unlink(temp.c_str());
    return w;
  }
  if (::rename(temp.c_str(), (dir / kPositionsFileName).c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return err(os_error_text(e));
  }
  sync_dir(dir);
  return {};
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
  return {};
}

// Brings the state up to the log's end. The caller holds DB_LOCK.
Status catch_up_locked(const AppState& app, RootState& r) {
  if (!r.log) {
    const std::filesystem::path path = log_dir(app) / kLogFileName;
    if (::access(path.c_str(), F_OK) != 0) {
      if (errno == ENOENT) return {};  // no log yet: the files are the whole truth
      return err("read " + path_text(path) + ": " + os_error_text(errno));
    }
    auto log = Log::open(app.data_root);
    if (!log) return err(log.error());
    r.log.emplace(std::move(*log));
    return reread(r);
  }
  const std::uint64_t first_before = r.log->first_seq();
  auto records = r.log->read_after(r.applied);
  if (!records) return err(records.error());
  // Started afresh past what this process has seen: the records it missed
  // are in the files now.
  if (r.log->first_seq() > r.applied + 1) return reread(r);
  if (r.log->first_seq() != first_before) {
    // Folded by another process: the records the files hold leave the tail.
    trim_tail(r, r.log->first_seq() - 1);
    r.positions.reset();
  }
  for (auto& rec : *records) {
    apply_to_cache(r, rec.steps);
    r.applied = rec.seq;
    add_to_tail(r, std::make_shared<const LogRecord>(std::move(rec)));
  }
  return {};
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
            json::array& docs, IdIndex* ids = nullptr) {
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

// The collection's documents, from the cache when its file is unchanged,
// else its file and the log's records after the position the file holds.
Result<std::shared_ptr<const json::array>> load_locked(const AppState& app, RootState& r,
                                                        std::string_view collection) {
  const std::filesystem::path path = db_dir(app) / collection_file_name(collection);
  auto key = derive_db_key();
  auto file = open_collection_file(path, key);
  if (!file) return err(file.error());
  const std::string name(collection);
  auto it = r.cache.find(name);
  if (it != r.cache.end()) {
    const Cached& c = it->second;
    if (key && c.exists == file->exists && (!c.exists || c.id == file->id)) return c.docs;
    let_go(std::move(it->second.docs));  // the tree the file no longer matches goes first
    r.cache.erase(it);
  }
  auto docs = decode_opened_file(*file, path, kDbName, key);
  if (!docs) return err(docs.error());
  if (!r.tail.empty()) replay(r.tail, collection, held_through(positions(app, r), collection), r.applied, *docs);
  std::shared_ptr<const json::array> shared = cache_tree(std::move(*docs));
  if (key) r.cache[name] = Cached{file->exists, std::move(file->id), shared};
  return shared;
}

// The identity the collection's file has now, for a cache entry made
// without reading it.
Result<Cached> entry_for(const AppState& app, std::string_view collection) {
  auto key = derive_db_key();
  auto file = open_collection_file(db_dir(app) / collection_file_name(collection), key);
  if (!file) return err(file.error());
  return Cached{file->exists, std::move(file->id), nullptr};
}

// Appends the record; the caller holds DB_LOCK and has caught up.
Result<std::uint64_t> append_locked(const AppState& app, RootState& r, const json::array& steps) {
  if (!r.log) {
    auto log = Log::open(app.data_root);
    if (!log) return err(log.error());
    r.log.emplace(std::move(*log));
    r.applied = r.log->next_seq() - 1;
  }
  auto seq = r.log->append(steps);
  if (!seq) return err(seq.error());
  // Another writer came between (only without the data root's lock): what
  // this process holds is read again with both records.
  if (*seq != r.applied + 1) {
    if (auto again = reread(r); !again) return err(again.error());
    return seq;
  }
  return seq;
}

Status commit_locked(const AppState& app, json::array steps, const std::vector<HeldCollection>& held,
                     const json::array* whole = nullptr, json::array* keep = nullptr) {
  RootState& r = state_of(app);
  if (auto caught = catch_up_locked(app, r); !caught) return caught;
  const std::uint64_t before = r.applied;
  auto seq = append_locked(app, r, steps);
  if (!seq) return err(seq.error());
  const bool reread_all = *seq != before + 1;
  for (const auto& s : steps) {
    const boost::json::string* name = step_collection(s);
    if (!name) continue;
    json::array* mine = nullptr;
    for (const auto& [n, docs] : held)
      if (n == *name) mine = docs;
    if (mine) apply_intent_step(*mine, s.get_object());
    if (reread_all) continue;
    const std::string key(*name);
    auto it = r.cache.find(key);
    if (whole || (mine && it == r.cache.end())) {
      // The new documents become the cached ones: handed over, or copied
      // from what the caller holds.
      Cached entry;
      if (it != r.cache.end()) {
        entry = std::move(it->second);
        let_go(std::move(entry.docs));
      } else if (auto made = entry_for(app, key)) {
        entry = std::move(*made);
      }  // else a file no identity matches: the next read reads it again
      const json::array& source = whole ? *whole : *mine;
      entry.docs = keep ? cache_tree(std::move(*keep)) : cache_tree(json::kept_copy(source));
      entry.ids.reset();
      entry.texts.clear();
      r.cache[key] = std::move(entry);
    } else if (it != r.cache.end()) {
      apply_cached(it->second, s.get_object());
    }
  }
  if (!reread_all) {
    add_to_tail(r, std::make_shared<const LogRecord>(LogRecord{*seq, std::move(steps)}));
    r.applied = *seq;
  }
  if (r.log->size() > kCheckpointLogBytes) g_fold_wanted.store(true);
  return {};
}

Status write_whole(const AppState& app, std::string_view collection, const json::array& docs, json::array* keep) {
  json::array steps;
  steps.push_back(json::object{{"collection", collection}, {"docs", docs}});
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  return commit_locked(app, std::move(steps), {}, &docs, keep);
}

}  // namespace

Status catch_up(const AppState& app) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  return catch_up_locked(app, state_of(app));
}

Status commit_steps(const AppState& app, const json::array& steps, const std::vector<HeldCollection>& held) {
  {
    auto lock = lock_db();
    if (!lock) return err(lock.error());
    if (auto done = commit_locked(app, steps, held); !done) return done;
  }
  return {};
}

bool fold_wanted(const AppState&) { return g_fold_wanted.load(); }

std::size_t unfolded_records(const AppState& app) {
  auto lock = lock_db();
  if (!lock) return 0;
  RootState& r = state_of(app);
  if (!catch_up_locked(app, r)) return 0;
  return r.tail.size();
}

namespace {

// Where the documents with the id stand in `docs`: through the cached
// collection's index while `docs` is its view, else by looking through. The
// caller holds DB_LOCK.
std::vector<std::size_t> positions_with_id_locked(RootState& r, std::string_view collection,
                                                  const json::array& docs, std::string_view id) {
  Cached* cached = cached_view(r, collection, docs);
  if (!cached) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < docs.size(); ++i)
      if (auto d = doc_id_view(docs[i]); d && *d == id) at.push_back(i);
    return at;
  }
  auto at = ids_of(*cached).find(docs, id);
  std::sort(at.begin(), at.end());
  return at;
}

}  // namespace

Result<DocsWithId> find_shared_by_id(const AppState& app, std::string_view collection, std::string_view id) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  RootState& r = state_of(app);
  if (auto caught = catch_up_locked(app, r); !caught) return err(caught.error());
  auto docs = load_locked(app, r, collection);
  if (!docs) return err(docs.error());
  return DocsWithId{*docs, positions_with_id_locked(r, collection, **docs, id)};
}

std::vector<std::size_t> positions_with_id(const AppState& app, std::string_view collection, const json::array& docs,
                                           std::string_view id) {
  auto lock = lock_db();
  if (!lock) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < docs.size(); ++i)
      if (auto d = doc_id_view(docs[i]); d && *d == id) at.push_back(i);
    return at;
  }
  return positions_with_id_locked(state_of(app), collection, docs, id);
}

std::vector<std::size_t> positions_with_text(const AppState& app, std::string_view collection,
                                             const json::array& docs, std::string_view field, std::string_view value,
                                             TextMatch match) {
  std::vector<std::size_t> at;
  auto holds = [&](std::size_t i) {
    if (match == TextMatch::IdText) {
      auto text = member_id_text(docs[i], field);
      return text && *text == value;
    }
    const auto* text = json::find_string(docs[i], field);
    return text && *text == value;
  };
  auto lock = lock_db();
  Cached* cached = lock ? cached_view(state_of(app), collection, docs) : nullptr;
  if (!cached) {
    for (std::size_t i = 0; i < docs.size(); ++i)
      if (holds(i)) at.push_back(i);
    return at;
  }
  auto index = cached->texts.find(field);
  if (index == cached->texts.end()) index = cached->texts.emplace(std::string(field), index_texts(docs, field)).first;
  auto [from, to] = index->second.equal_range(text_hash(value));
  for (; from != to; ++from)
    if (from->second < docs.size() && holds(from->second)) at.push_back(from->second);
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

void forget_collections(const AppState& app) {
  auto lock = lock_db();
  if (!lock) return;
  RootState& r = state_of(app);
  drop_collections(r);
  r = RootState{};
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
  std::string log_id;
  std::uint64_t first = 0, through = 0;
  std::vector<std::string> names;
  std::vector<PlannedFile> planned;  // each file as it was
  Records records;  // shared with the tail as they stand
  Positions held;
  std::vector<PreparedFile> files;  // written, not yet renamed
  std::optional<PreparedRestart> restart;  // the log's fresh start, made ready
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

Result<PlannedFold> plan_checkpoint(const AppState& app) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  RootState& r = state_of(app);
  if (auto caught = catch_up_locked(app, r); !caught) return err(caught.error());
  PlannedFold fold;
  if (r.tail.empty()) return fold;
  fold.plan_ = std::make_unique<PlannedFold::Plan>();
  PlannedFold::Plan& plan = *fold.plan_;
  plan.log_id = r.log->id();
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
  // The log's records after the folded ones are copied ahead too, so that
  // the finish copies only those appended from here on.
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
  if (auto caught = catch_up_locked(app, r); !caught) return caught;
  // Folded by another meanwhile: these files may hold less than theirs.
  if (!r.log || r.log->id() != plan.log_id || r.log->first_seq() != plan.first) {
    fold.discard();
    return {};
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
    plan.held[name] = plan.through;
  }
  sync_dir(db_dir(app));
  if (auto w = write_positions(app, r, plan.held); !w)
    return err("write " + path_text(log_dir(app) / kPositionsFileName) + ": " + w.error());
  r.positions = std::move(plan.held);
  hold(r.log->path());
  if (auto restarted = r.log->restart_after(plan.through, plan.restart ? &*plan.restart : nullptr); !restarted)
    return restarted;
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

// The app's collections through the journal.

Result<std::shared_ptr<const json::array>> read_docs_shared(const AppState& app, std::string_view collection) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  RootState& r = state_of(app);
  if (auto caught = catch_up_locked(app, r); !caught) return err(caught.error());
  return load_locked(app, r, collection);
}

Result<json::array> read_docs(const AppState& app, std::string_view collection) {
  auto shared = read_docs_shared(app, collection);
  if (!shared) return err(shared.error());
  return own_copy(**shared);
}

Result<json::array> take_docs(const AppState& app, std::string_view collection) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  RootState& r = state_of(app);
  if (auto caught = catch_up_locked(app, r); !caught) return err(caught.error());
  auto shared = load_locked(app, r, collection);
  if (!shared) return err(shared.error());
  // Nobody else holds the parsed documents: they leave the cache and are the
  // caller's, without a copy.
  auto it = r.cache.find(std::string(collection));
  if (it != r.cache.end() && it->second.docs == *shared && shared->use_count() == 2) {
    r.cache.erase(it);
    auto& docs = const_cast<json::array&>(**shared);
    return std::move(docs);
  }
  return own_copy(**shared);
}

Status write_docs(const AppState& app, std::string_view collection, const json::array& docs) {
  return write_whole(app, collection, docs, nullptr);
}

Status write_docs_handing_over(const AppState& app, std::string_view collection, json::array&& docs) {
  return write_whole(app, collection, docs, &docs);
}

Result<ChangesSince> changes_since(const AppState& app, const LogMark& mark) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  RootState& r = state_of(app);
  if (auto caught = catch_up_locked(app, r); !caught) return err(caught.error());
  ChangesSince out;
  if (!r.log) {
    out.whole = true;  // files written without a log say nothing of what changed
    return out;
  }
  out.now = {r.log->id(), r.applied};
  // The tail holds every record after the last fold, through `applied`.
  const std::uint64_t first_held = r.tail.empty() ? r.applied + 1 : r.tail.front()->seq;
  if (mark.log != out.now.log || mark.seq > r.applied || mark.seq + 1 < first_held) {
    out.whole = true;
    return out;
  }
  for (const auto& rec : r.tail)
    if (rec->seq > mark.seq) out.records.push_back(rec);
  return out;
}

}  // namespace vk::store
