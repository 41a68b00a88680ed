#include "store/intent.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <set>
#include <system_error>

#include "store/crypto.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/journal.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"

namespace vk::store {

namespace {

constexpr std::string_view kIntentSuffix = ".intent";
// A record whose command failed and could not put back what it had written:
// the next finish takes it back instead of finishing it.
constexpr std::string_view kUndoSuffix = ".undo";

std::filesystem::path intents_dir(const AppState& app) { return app.data_root / kIntentsFolder; }

std::string intent_aad(std::string_view file_name) {
  std::string aad(kDbName);
  aad += ":intents/";
  aad += file_name;
  return aad;
}

json::array* held_docs(const std::vector<HeldCollection>& held, std::string_view collection) {
  for (const auto& [name, docs] : held)
    if (name == collection) return docs;
  return nullptr;
}

// The step that puts the secrets file back as it stands now.
Result<json::object> secret_undo(const AppState& app, const json::object& step) {
  const json::value* name = step.if_contains("secret");
  if (!name || !name->is_string() || !is_plain_secret_name(name->get_string()))
    return err("intent step with a bad secrets file name");
  int read_errno = 0;
  auto stored = read_whole_file(secrets_dir(app) / std::string(name->get_string()), &read_errno);
  if (!stored && read_errno != ENOENT) return err(stored.error());
  json::object undo{{"secret", *name}};
  if (stored) undo["text"] = *stored;
  return undo;
}

// What takes a collection's step back, judged against the documents as they
// stand (nothing is changed): those it replaces or removes put back, those it
// adds removed.
json::object collection_undo(const json::array& docs, const json::object& step) {
  const json::value& collection = step.at("collection");
  if (const json::value* whole = step.if_contains("docs"); whole && whole->is_array())
    return json::object{{"collection", collection}, {"docs", docs}};
  std::set<std::string, std::less<>> removed, put;
  json::array undo_put;
  json::array undo_remove;
  if (const json::value* removes = step.if_contains("remove"); removes && removes->is_array())
    for (const auto& id : removes->get_array()) {
      if (!id.is_string() || !removed.emplace(id.get_string()).second) continue;
      for (const auto& d : docs)
        if (auto did = doc_id(d); did && *did == id.get_string()) undo_put.push_back(d);
    }
  if (const json::value* puts = step.if_contains("put"); puts && puts->is_array())
    for (const auto& doc : puts->get_array()) {
      auto id = doc_id(doc);
      if (!id || !put.insert(*id).second) continue;
      auto index = removed.count(*id) ? std::nullopt : find_doc_index_by_id(docs, *id);
      if (!index) undo_remove.push_back(json::value(*id));
      else if (docs[*index] != doc) undo_put.push_back(docs[*index]);
    }
  return json::object{{"collection", collection}, {"put", std::move(undo_put)}, {"remove", std::move(undo_remove)}};
}

// The step that takes `step` back, from what is stored (or held) now.
Result<json::object> undo_of(const AppState& app, const json::object& step, const std::vector<HeldCollection>& held) {
  if (step.contains("secret")) return secret_undo(app, step);
  const json::value* name = step.if_contains("collection");
  if (!name || !name->is_string()) return err("intent step without a collection");
  if (const json::array* docs = held_docs(held, name->get_string())) return collection_undo(*docs, step);
  auto stored = read_docs_shared(app, name->get_string());
  if (!stored) return err(stored.error());
  return collection_undo(**stored, step);
}

// Writes the secrets file's text (removes the file for a step marked
// "absent") when it differs from what is stored; what takes it back in
// `undo`, and whether anything was written.
Result<bool> apply_secret_step(const AppState& app, const json::object& step, json::object* undo) {
  const json::value* name = step.if_contains("secret");
  if (!name || !name->is_string() || !is_plain_secret_name(name->get_string()))
    return err("intent step with a bad secrets file name");
  const std::filesystem::path dir = secrets_dir(app);
  const std::filesystem::path path = dir / std::string(name->get_string());
  int read_errno = 0;
  auto stored = read_whole_file(path, &read_errno);
  if (!stored && read_errno != ENOENT) return err(stored.error());
  const json::value* text = step.if_contains("text");
  const bool absent = !text || !text->is_string();
  if (absent ? !stored : stored && *stored == text->get_string()) return false;
  if (undo) {
    *undo = json::object{{"secret", *name}};
    if (stored) (*undo)["text"] = *stored;
  }
  if (absent) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return err(os_error_text(errno));
    sync_dir(dir);
    return true;
  }
  if (auto made = create_private_dirs(dir); !made) return err(made.error());
  const std::filesystem::path temp = dir / temp_file_name(path.filename().string());
  if (auto w = write_file_synced(temp, text->get_string()); !w) {
    ::unlink(temp.c_str());
    return err(w.error());
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    return err(os_error_text(e));
  }
  sync_dir(dir);
  return true;
}

// Reads (unless held), applies, writes when something changed; what takes
// the change back in `undo`, and whether anything was written.
Result<bool> apply_step(const AppState& app, const json::object& step, const std::vector<HeldCollection>& held,
                        json::object* undo = nullptr) {
  if (step.contains("secret")) return apply_secret_step(app, step, undo);
  const json::value* name = step.if_contains("collection");
  if (!name || !name->is_string()) return err("intent step without a collection");
  const std::string collection(name->get_string());
  json::array* docs = held_docs(held, collection);
  json::array read;
  if (!docs) {
    auto r = take_docs(app, collection);
    if (!r) return err(r.error());
    read = std::move(*r);
    docs = &read;
  }
  if (!apply_intent_step(*docs, step, undo)) return false;
  // A collection read here is done with once written: the cache takes it.
  const bool own = docs == &read;
  auto w = own ? write_docs_handing_over(app, collection, std::move(read)) : write_docs(app, collection, *docs);
  if (!w) {
    if (undo && !own) apply_intent_step(*docs, *undo, nullptr);  // the held documents as they were
    return err(w.error());
  }
  return true;
}

Status write_record(const std::filesystem::path& dir, const std::string& file_name, const json::array& steps) {
  if (auto made = create_private_dirs(dir); !made) return made;
  auto text = encrypt_collection(steps, intent_aad(file_name));
  if (!text) return err(text.error());
  const std::filesystem::path temp = dir / temp_file_name(file_name);
  if (auto w = write_file_synced(temp, *text); !w) {
    ::unlink(temp.c_str());
    return w;
  }
  const std::filesystem::path path = dir / file_name;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    return err(os_error_text(e));
  }
  sync_dir(dir);
  return {};
}

// Removes the record and flushes the folder, so that the removal outlasts a
// power cut.
void clear_record(const std::filesystem::path& dir, const std::string& file_name) {
  if (::unlink((dir / file_name).c_str()) == 0) sync_dir(dir);
}

// Renames the record so that finish_intents takes it back (a rename needs no
// room on the disk); when even that fails, the record goes, so that a write
// its command answered as failed is never finished.
void mark_to_take_back(const std::filesystem::path& dir, const std::string& file_name) {
  const std::string stem = file_name.substr(0, file_name.size() - kIntentSuffix.size());
  const std::filesystem::path from = dir / file_name;
  if (::rename(from.c_str(), (dir / (stem + std::string(kUndoSuffix))).c_str()) == 0) {
    sync_dir(dir);
    return;
  }
  std::cerr << "[store] a failed write could not be marked to be taken back: " << path_text(from) << ": "
            << os_error_text(errno) << std::endl;
}

}  // namespace

bool is_plain_secret_name(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 128) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

json::object& Intent::step(std::string_view collection) {
  for (auto& s : steps_) {
    auto& o = s.get_object();
    if (const json::value* c = o.if_contains("collection"); c && c->get_string() == collection) return o;
  }
  steps_.push_back(json::object{{"collection", collection}, {"put", json::array()}, {"remove", json::array()}});
  return steps_.back().get_object();
}

void Intent::put(std::string_view collection, json::value doc) {
  step(collection)["put"].get_array().push_back(std::move(doc));
}

void Intent::remove(std::string_view collection, std::string_view id) {
  step(collection)["remove"].get_array().push_back(json::value(id));
}

void Intent::replace(std::string_view collection, json::array docs) { step(collection)["docs"] = std::move(docs); }

void Intent::write_secret(std::string_view name, std::string text) {
  for (auto& s : steps_) {
    auto& o = s.get_object();
    if (const json::value* n = o.if_contains("secret"); n && n->get_string() == name) {
      o["text"] = std::move(text);
      return;
    }
  }
  steps_.push_back(json::object{{"secret", name}, {"text", std::move(text)}});
}

namespace {

// Where the first document with the id (of the organisation, when given)
// stands: through the index when there is one, else by looking through.
std::optional<std::size_t> find_put_target(const json::array& docs, const IdIndex* ids, std::string_view id,
                                           const std::optional<std::string>& org) {
  if (!ids) return org ? find_org_doc_index(docs, *org, id) : find_doc_index_by_id(docs, id);
  std::optional<std::size_t> first;
  for (std::size_t at : ids->find(docs, id))
    if ((!first || at < *first) && (!org || doc_in_org(docs[at], *org))) first = at;
  return first;
}

bool apply_step_to(json::array& docs, const json::object& step, json::object* undo, IdIndex* ids) {
  if (const json::value* whole = step.if_contains("docs"); whole && whole->is_array()) {
    // Replaced whole: the undo is the whole list as it was.
    if (docs == whole->get_array()) {
      if (undo) *undo = json::object{{"collection", step.at("collection")}, {"docs", docs}};
      return false;
    }
    if (undo) *undo = json::object{{"collection", step.at("collection")}, {"docs", docs}};
    docs = whole->get_array();
    if (ids) *ids = index_ids(docs);
    return true;
  }
  bool changed = false;
  json::array undo_put;
  json::array undo_remove;
  if (const json::value* removes = step.if_contains("remove"); removes && removes->is_array()) {
    bool removed = false;
    for (const auto& id : removes->get_array()) {
      if (!id.is_string()) continue;
      if (ids && !removed && !ids->may_hold(id.get_string())) continue;
      // The documents kept close up by swaps, so that the removed ones end
      // up behind them whole, for the undo. A move into another document's
      // place would leave a moved-from value there instead, and would give
      // the moved document that place's hold on the collection's memory
      // while what is inside it kept its own, which letting go of the
      // collection whole then misses.
      std::size_t kept = 0;
      for (std::size_t at = 0; at < docs.size(); ++at) {
        auto did = doc_id(docs[at]);
        if (did && *did == id.get_string()) continue;
        if (kept != at) docs[kept].swap(docs[at]);
        ++kept;
      }
      for (std::size_t at = kept; at < docs.size(); ++at) undo_put.push_back(docs[at]);
      removed = removed || kept != docs.size();
      docs.erase(docs.begin() + static_cast<std::ptrdiff_t>(kept), docs.end());
    }
    if (removed && ids) *ids = index_ids(docs);
    changed = removed;
  }
  if (const json::value* puts = step.if_contains("put"); puts && puts->is_array()) {
    for (const auto& doc : puts->get_array()) {
      auto id = doc_id(doc);
      // A document that names its organisation replaces that organisation's
      // document with the id, never another's that happens to share it.
      auto index = id ? find_put_target(docs, ids, *id, doc_org(doc)) : std::nullopt;
      if (!index) {
        docs.push_back(doc);
        if (id) {
          undo_remove.push_back(json::value(*id));
          if (ids) ids->add(docs, *id, docs.size() - 1);
        }
        changed = true;
      } else if (docs[*index] != doc) {
        undo_put.push_back(docs[*index]);
        docs[*index] = doc;
        changed = true;
      }
    }
  }
  if (undo)
    *undo = json::object{
        {"collection", step.at("collection")}, {"put", std::move(undo_put)}, {"remove", std::move(undo_remove)}};
  return changed;
}

// The hash of the id of the document at a place, for an index that grows.
auto id_hash_in(const json::array& docs) {
  return PlaceIndex::hashes_in(docs, [](const json::value& doc) { return doc_id_view(doc); });
}

}  // namespace

IdIndex::IdIndex(const json::array& docs) {
  at_.reserve(docs.size());
  for (std::size_t i = 0; i < docs.size(); ++i)
    if (auto id = doc_id_view(docs[i])) at_.add(PlaceIndex::hash_of(*id), i, id_hash_in(docs));
}

std::vector<std::size_t> IdIndex::find(const json::array& docs, std::string_view id) const {
  std::vector<std::size_t> found;
  at_.for_each(PlaceIndex::hash_of(id), [&](std::size_t at) {
    if (at >= docs.size()) return;
    auto stored = doc_id_view(docs[at]);
    if (stored && *stored == id) found.push_back(at);
  });
  return found;
}

bool IdIndex::may_hold(std::string_view id) const { return at_.contains(PlaceIndex::hash_of(id)); }

void IdIndex::add(const json::array& docs, std::string_view id, std::size_t at) {
  at_.add(PlaceIndex::hash_of(id), at, id_hash_in(docs));
}

IdIndex index_ids(const json::array& docs) { return IdIndex(docs); }

bool apply_intent_step(json::array& docs, const json::object& step, json::object* undo) {
  return apply_step_to(docs, step, undo, nullptr);
}

bool apply_intent_step(json::array& docs, const json::object& step, json::object* undo, IdIndex& ids) {
  return apply_step_to(docs, step, undo, &ids);
}

Status Intent::commit(const AppState& app, const std::vector<HeldCollection>& held) {
  if (steps_.empty()) return {};
  for (const auto& s : steps_) {
    const json::object& o = s.get_object();
    if (const json::value* name = o.if_contains("secret")) {
      if (!is_plain_secret_name(name->get_string())) return err("a secrets file written with others has a bad name");
      continue;
    }
    for (const auto& doc : o.at("put").get_array())
      if (!doc_id(doc)) return err("a document written with others has no _id");
  }
  // Collections alone: one record of the write-ahead log is the commit.
  const bool secrets = std::any_of(steps_.begin(), steps_.end(),
                                   [](const json::value& s) { return s.get_object().contains("secret"); });
  if (!secrets) return commit_steps(app, steps_, held);
  // A secrets file is written beside the log, and also by other paths (a
  // sign-out removes the session), so that replaying its step later could
  // undo a newer change: such a commit keeps its intent record, which only
  // a crash in the middle leaves to be finished.
  auto id = try_new_object_id();
  if (!id) return err(id.error());
  const std::filesystem::path dir = intents_dir(app);
  std::string millis = std::to_string(now_millis());
  if (millis.size() < 16) millis.insert(0, 16 - millis.size(), '0');
  const std::string file_name = millis + "-" + *id + std::string(kIntentSuffix);
  // Each step carries, in the record, what takes it back from the state
  // before the commit.
  for (auto& s : steps_) {
    auto undo = undo_of(app, s.get_object(), held);
    if (!undo) return err(undo.error());
    s.get_object()["undo"] = std::move(*undo);
  }
  if (auto recorded = write_record(dir, file_name, steps_); !recorded) return recorded;
  // A failed write takes back the collections written before it, so the
  // command fails with nothing changed. When putting them back fails too (a
  // full disk), the record is marked to be taken back: the next command
  // undoes the write rather than finishing it, since this one answers with
  // an error.
  std::vector<json::object> undo;
  for (const auto& s : steps_) {
    json::object step_undo;
    auto applied = apply_step(app, s.get_object(), held, &step_undo);
    if (!applied) {
      bool undone = true;
      for (auto it = undo.rbegin(); it != undo.rend(); ++it) undone = apply_step(app, *it, held).ok() && undone;
      if (!undone) mark_to_take_back(dir, file_name);
      clear_record(dir, file_name);
      return err(applied.error());
    }
    if (*applied) undo.push_back(std::move(step_undo));
  }
  // Cleared for good before the command answers: a record that came back
  // after a power cut would be finished again, over whatever came later.
  clear_record(dir, file_name);
  return {};
}

namespace {

// Whether the stores already hold the step: applying it would change nothing.
// Read through the shared views (the documents it names found by their
// ids), so that nothing is copied.
bool step_held(const AppState& app, const json::object& step) {
  if (const json::value* name = step.if_contains("secret")) {
    if (!name->is_string() || !is_plain_secret_name(name->get_string())) return false;
    int read_errno = 0;
    auto stored = read_whole_file(secrets_dir(app) / std::string(name->get_string()), &read_errno);
    const json::value* text = step.if_contains("text");
    if (!text || !text->is_string()) return !stored && read_errno == ENOENT;
    return stored && *stored == text->get_string();
  }
  const json::value* name = step.if_contains("collection");
  if (!name || !name->is_string()) return false;
  const std::string_view collection = name->get_string();
  if (const json::value* whole = step.if_contains("docs"); whole && whole->is_array()) {
    auto stored = read_docs_shared(app, collection);
    return stored && **stored == whole->get_array();
  }
  std::set<std::string_view> put_ids;
  if (const json::value* puts = step.if_contains("put"); puts && puts->is_array())
    for (const auto& doc : puts->get_array()) {
      auto id = doc_id_view(doc);
      if (!id) return false;
      auto found = find_shared_by_id(app, collection, *id);
      if (!found) return false;
      // The document the put replaces: the first with the id (in the
      // organisation the put names, when it names one).
      const auto org = doc_org(doc);
      const json::value* target = nullptr;
      for (std::size_t at : found->at)
        if (!org || doc_in_org((*found->docs)[at], *org)) {
          target = &(*found->docs)[at];
          break;
        }
      if (!target || *target != doc) return false;
      put_ids.insert(*id);
    }
  if (const json::value* removes = step.if_contains("remove"); removes && removes->is_array())
    for (const auto& id : removes->get_array()) {
      if (!id.is_string() || put_ids.contains(std::string_view(id.get_string()))) continue;
      auto found = find_shared_by_id(app, collection, id.get_string());
      if (!found || !found->at.empty()) return false;
    }
  return true;
}

bool steps_held(const AppState& app, const json::array& steps) {
  for (const auto& s : steps)
    if (!s.is_object() || !step_held(app, s.get_object())) return false;
  return true;
}

}  // namespace

Result<std::size_t> finish_intents(const AppState& app) {
  const std::filesystem::path dir = intents_dir(app);
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    const bool record = (name.size() > kIntentSuffix.size() && name.ends_with(kIntentSuffix)) ||
                        (name.size() > kUndoSuffix.size() && name.ends_with(kUndoSuffix));
    if (record) names.push_back(std::move(name));
  }
  if (names.empty()) return std::size_t{0};
  std::sort(names.begin(), names.end());  // names start with their time
  std::size_t finished = 0;
  for (const auto& name : names) {
    const std::filesystem::path path = dir / name;
    auto text = read_whole_file(path);
    if (!text) return err("read " + path_text(path) + ": " + text.error());
    const bool take_back = name.ends_with(kUndoSuffix);
    const std::string recorded_as =
        take_back ? name.substr(0, name.size() - kUndoSuffix.size()) + std::string(kIntentSuffix) : name;
    auto steps = decode_collection_file(*text, intent_aad(recorded_as));
    if (!steps) {
      std::cerr << "[store] unreadable write record set aside: " << path_text(path) << ": " << steps.error()
                << std::endl;
      const std::filesystem::path aside = dir / (name + ".unreadable");
      if (::rename(path.c_str(), aside.c_str()) == 0) sync_dir(dir);
      continue;
    }
    if (!take_back && steps_held(app, *steps)) {
      // Finished before (its removal lost, say): applying it again would
      // change nothing, so nothing is read to be written.
      clear_record(dir, name);
      ++finished;
      continue;
    }
    if (take_back) {
      for (auto it = steps->rbegin(); it != steps->rend(); ++it) {
        const json::value* undo = it->is_object() ? it->get_object().if_contains("undo") : nullptr;
        if (!undo || !undo->is_object()) continue;
        if (auto applied = apply_step(app, undo->get_object(), {}); !applied) return err(applied.error());
      }
    } else {
      for (const auto& s : *steps) {
        if (!s.is_object()) continue;
        if (auto applied = apply_step(app, s.get_object(), {}); !applied) return err(applied.error());
      }
    }
    clear_record(dir, name);
    ++finished;
  }
  return finished;
}

}  // namespace vk::store
