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

#include "json/doc_spans.hpp"
#include "json/kept_collection.hpp"
#include "store/cache.hpp"
#include "store/collections.hpp"
#include "store/db_lock.hpp"
#include "store/doc_texts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/log.hpp"
#include "store/read_ahead.hpp"
#include "store/replay.hpp"
#include "store/root_state.hpp"

namespace vk::store {

namespace {
std::unordered_map<std::string, RootState> g_roots;
}  // namespace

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
void trim_tail(RootState& r, std::uint64_t seq, Records* gone) {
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
  r.texts.clear();
  r.positions.reset();
}

namespace {

// The documents of a cached collection, to be changed: in place when the
// cache alone holds them, else a copy takes their place (views handed out
// are never changed). A copy also takes their place once their arena holds
// more replaced documents than is worth keeping; either way every document
// keeps its place, so the indexes stand.
json::array& changeable(Cached& cached) {
  if (cached.docs.use_count() != 1 || json::kept_outgrown(*cached.docs)) {
    auto gone = std::exchange(cached.docs, cache_tree(json::kept_copy(*cached.docs)));
    let_go(std::move(gone));
  }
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

std::uint32_t text_hash(std::string_view text) { return PlaceIndex::hash_of(text); }

// The hash of the text under the member of the document at a place, for an
// index that grows.
auto text_hash_in(const json::array& docs, std::string_view field) {
  return PlaceIndex::hashes_in(docs, [field](const json::value& doc) { return member_id_text(doc, field); });
}

TextIndex index_texts(const json::array& docs, std::string_view field) {
  TextIndex index;
  index.reserve(docs.size());
  for (std::size_t i = 0; i < docs.size(); ++i)
    if (auto text = member_id_text(docs[i], field)) index.add(text_hash(*text), i, text_hash_in(docs, field));
  return index;
}

// Adds the document at `at` under its text, unless it is there already.
void note_text(TextIndex& index, const json::array& docs, std::string_view field, std::size_t at) {
  if (at >= docs.size()) return;
  auto text = member_id_text(docs[at], field);
  if (!text) return;
  const std::uint32_t hash = text_hash(*text);
  bool there = false;
  index.for_each(hash, [&](std::size_t filed) { there = there || filed == at; });
  if (!there) index.add(hash, at, text_hash_in(docs, field));
}

}  // namespace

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

namespace {

// The cache's entry while `docs` is still its view. The caller holds
// DB_LOCK.
Cached* cached_view(RootState& r, std::string_view collection, const json::array& docs) {
  auto it = r.cache.find(std::string(collection));
  return it != r.cache.end() && it->second.docs.get() == &docs ? &it->second : nullptr;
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
  r.texts.erase(name);  // the documents parsed take the text's place
  if (key) {
    if (auto ahead = take_read_ahead(app, r, collection, file->exists, file->id)) {
      std::shared_ptr<const json::array> shared = ahead->docs;
      r.cache[name] = std::move(*ahead);
      return shared;
    }
  }
  auto docs = decode_opened_file(*file, path, kDbName, key);
  if (!docs) return err(docs.error());
  // The records that name the collection, each put finding its document
  // through the index of ids, which the cache then keeps.
  std::shared_ptr<IdIndex> ids;
  if (r.touched.contains(collection)) {
    ids = std::make_shared<IdIndex>(index_ids(*docs));
    replay(r.tail, collection, held_through(positions(app, r), collection), r.applied, *docs, ids.get());
  }
  std::shared_ptr<const json::array> shared = cache_tree(std::move(*docs));
  if (key) r.cache[name] = Cached{file->exists, std::move(file->id), shared, std::move(ids)};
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
  const std::string generation = r.log->generation();
  auto seq = r.log->append(steps);
  if (!seq) return err(seq.error());
  // Another writer came between (only without the data root's lock): what
  // this process holds is read again with both records.
  if (*seq != r.applied + 1 || r.log->generation() != generation) {
    if (auto again = reread(r); !again) return err(again.error());
    return seq;
  }
  return seq;
}

// `owned`: the steps themselves, when the caller has no more use for them
// (a whole collection's write), taken into the log's tail as they are.
Status commit_locked(const AppState& app, const json::array& steps, const std::vector<HeldCollection>& held,
                     const json::array* whole = nullptr, json::array* keep = nullptr, json::array* owned = nullptr) {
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
    add_to_tail(r, std::make_shared<const LogRecord>(
                       owned ? LogRecord{.seq = *seq, .memory = nullptr, .steps = std::move(*owned)} : own_record(*seq, steps)));
    r.applied = *seq;
  }
  g_fold_wanted.store(r.log->size() > kCheckpointLogBytes);
  return {};
}

Status write_whole(const AppState& app, std::string_view collection, const json::array& docs, json::array* keep) {
  json::array steps;
  steps.push_back(json::object{{"collection", collection}, {"docs", docs}});
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  return commit_locked(app, steps, {}, &docs, keep, &steps);
}

}  // namespace

Status catch_up(const AppState& app) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  return catch_up_locked(app, state_of(app));
}

void decode_log_ahead(const AppState& app, bool unread_log_only) {
  std::filesystem::path path = log_dir(app) / kLogFileName;
  std::string id;
  std::uint64_t from = 0, next = 0;
  {
    auto lock = lock_db();
    if (!lock) return;
    const RootState& r = state_of(app);
    if (r.log) {
      if (unread_log_only) return;
      id = r.log->id();
      from = r.log->size();
      next = r.log->next_seq();
    }
  }
  decode_ahead(path, id, from, next);
}

Status commit_steps(const AppState& app, const json::array& steps, const std::vector<HeldCollection>& held) {
  {
    auto lock = lock_db();
    if (!lock) return err(lock.error());
    if (auto done = commit_locked(app, steps, held); !done) return done;
  }
  return {};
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
  index->second.for_each(text_hash(value), [&](std::size_t filed) {
    if (filed < docs.size() && holds(filed)) at.push_back(filed);
  });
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

// The app's collections through the journal.

Result<std::shared_ptr<const json::array>> read_docs_shared(const AppState& app, std::string_view collection) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  RootState& r = state_of(app);
  if (auto caught = catch_up_locked(app, r); !caught) return err(caught.error());
  return load_locked(app, r, collection);
}

Result<std::shared_ptr<const DocTexts>> read_doc_texts(const AppState& app, std::string_view collection) {
  auto lock = lock_db();
  if (!lock) return err(lock.error());
  RootState& r = state_of(app);
  if (auto caught = catch_up_locked(app, r); !caught) return err(caught.error());
  const std::string name(collection);
  const std::shared_ptr<const DocTexts> none;
  if (r.touched.contains(collection)) {
    r.texts.erase(name);  // the records name it: the text is not the collection
    return none;
  }
  if (auto it = r.cache.find(name); it != r.cache.end() && it->second.docs) return none;
  auto key = derive_db_key();
  if (!key) return none;  // the documents' read gives the message
  const std::filesystem::path path = db_dir(app) / collection_file_name(collection);
  auto file = open_collection_file(path, key);
  if (!file) return none;
  // Read ahead already (or being read): its documents join the cache.
  if (auto ahead = take_read_ahead(app, r, collection, file->exists, file->id)) {
    r.texts.erase(name);
    r.cache[name] = std::move(*ahead);
    return none;
  }
  if (auto it = r.texts.find(name); it != r.texts.end()) {
    if (file->exists && it->second.id == file->id) return it->second.texts;
    r.texts.erase(it);
  }
  auto plain = opened_file_plaintext(*file, path, kDbName, *key);
  if (!plain) return none;
  auto spans = json::element_spans(*plain);
  if (!spans) return none;
  auto texts = std::make_shared<const DocTexts>(DocTexts{std::move(*plain), std::move(*spans)});
  r.texts[name] = RootState::HeldText{std::move(file->id), texts};
  return texts;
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
  // Records set aside since a mark may have left numbers that new records
  // bear now: a mark names the generation too.
  out.now = {r.log->generation().empty() ? r.log->id() : r.log->id() + ":" + r.log->generation(), r.applied};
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
