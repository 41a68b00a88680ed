#include "store/newest_first.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "json/doc_spans.hpp"
#include "store/doc_texts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/journal.hpp"

namespace vk::store {

namespace {

struct Entry {
  std::string key;
  std::size_t at;
};
// Larger texts first; equal ones in stored order.
struct Newer {
  bool operator()(const Entry& a, const Entry& b) const { return a.key != b.key ? a.key > b.key : a.at < b.at; }
};

struct Index {
  LogMark mark;
  std::size_t size = 0;  // of the collection when the index was last in step
  std::set<Entry, Newer> entries;
  bool built = false;
};

std::mutex g_mutex;
std::map<std::string, Index, std::less<>> g_indexes;  // by data root, collection and member

// The same over a collection held as its file's text (doc_texts.hpp): built
// from the member's text in each document's text, for the text it was built
// from.
struct TextIndex {
  std::weak_ptr<const DocTexts> of;
  std::set<Entry, Newer> entries;
};
std::map<std::string, TextIndex, std::less<>> g_text_indexes;

std::string_view text_key(const json::value& doc, std::string_view member) {
  const auto* text = json::find_string(doc, member);
  return text ? std::string_view(*text) : std::string_view();
}

void build(Index& index, const json::array& docs, std::string_view member) {
  index.entries.clear();
  for (std::size_t i = 0; i < docs.size(); ++i) index.entries.insert({std::string(text_key(docs[i], member)), i});
  index.size = docs.size();
  index.built = true;
}

// Notes what the records after the mark put in the collection; false when
// they do not tell where every document now stands.
bool follow(Index& index, const ChangesSince& changes, const AppState& app, std::string_view collection,
            const json::array& docs, std::string_view member) {
  std::size_t appended = 0;
  for (const auto& record : changes.records) {
    for (const auto& step : record->steps) {
      const json::value* name = step.is_object() ? step.get_object().if_contains("collection") : nullptr;
      if (!name || !name->is_string() || name->get_string() != collection) continue;
      const json::object& s = step.get_object();
      const json::value* removes = s.if_contains("remove");
      if (s.contains("docs") || (removes && removes->is_array() && !removes->get_array().empty())) return false;
      const json::value* puts = s.if_contains("put");
      if (!puts || !puts->is_array()) continue;
      for (const auto& doc : puts->get_array()) {
        auto id = doc_id_view(doc);
        if (!id) return false;
        for (std::size_t at : positions_with_id(app, collection, docs, *id)) {
          const bool added = index.entries.insert({std::string(text_key(docs[at], member)), at}).second;
          if (added && at >= index.size) ++appended;
        }
      }
    }
  }
  if (index.size + appended != docs.size()) return false;
  index.size = docs.size();
  return true;
}

// The newest documents kept, from the collection's text: each parsed as it
// comes in the index's order, until `limit` are kept. None when one does
// not parse (the documents' own read then tells why), or when too many are
// passed over.
std::optional<OrgDocs> newest_in_text(const std::shared_ptr<const DocTexts>& texts, TextIndex& index,
                                      std::string_view org_id, std::string_view member, std::size_t limit,
                                      const std::function<bool(const json::value&)>& keep) {
  if (index.of.lock() != texts) {
    index.entries.clear();
    for (std::size_t i = 0; i < texts->size(); ++i) {
      json::MemberText key = json::top_level_member(texts->doc(i), member);
      index.entries.insert({key.kind == json::MemberKind::Text ? std::move(key.text) : std::string(), i});
    }
    index.of = texts;
  }
  auto kept = std::make_shared<json::array>();
  // A filter that keeps few would have every document parsed, and again at
  // every call: past a few times what is kept, the documents are read
  // instead, once.
  const std::size_t worth = limit * 4 + 256;
  std::size_t parsed = 0;
  for (const Entry& e : index.entries) {
    if (kept->size() >= limit) break;
    if (++parsed > worth) return std::nullopt;
    auto doc = json::parse(texts->doc(e.at));
    if (!doc) return std::nullopt;
    if (!doc_in_org(*doc, org_id) || (keep && !keep(*doc))) continue;
    kept->push_back(std::move(*doc));
  }
  std::vector<const json::value*> places;
  for (const auto& doc : *kept) places.push_back(&doc);
  return OrgDocs::of(std::move(kept), std::move(places));
}

}  // namespace

Result<OrgDocs> newest_first(const AppState& app, std::string_view collection, std::string_view org_id,
                             std::string_view member, std::size_t limit,
                             const std::function<bool(const json::value&)>& keep) {
  std::string name = app.data_root.string();
  name += '\n';
  name += collection;
  name += '\n';
  name += member;
  std::lock_guard guard(g_mutex);
  // A collection this process has not parsed is looked at in its text.
  auto texts = read_doc_texts(app, collection);
  if (!texts) return err(texts.error());
  if (*texts)
    if (auto found = newest_in_text(*texts, g_text_indexes[name], org_id, member, limit, keep)) return std::move(*found);
  g_text_indexes.erase(name);
  Index& index = g_indexes[name];
  auto changes = changes_since(app, index.mark);
  if (!changes) return err(changes.error());
  auto docs = read_docs_shared(app, collection);
  if (!docs) return err(docs.error());
  const json::array& all = **docs;
  if (!index.built || changes->whole || !follow(index, *changes, app, collection, all, member)) build(index, all, member);
  index.mark = changes->now;
  std::vector<const json::value*> places;
  for (const Entry& e : index.entries) {
    if (places.size() >= limit) break;
    if (e.at >= all.size() || text_key(all[e.at], member) != e.key) continue;  // its document holds another text now
    const json::value& doc = all[e.at];
    if (!doc_in_org(doc, org_id) || (keep && !keep(doc))) continue;
    places.push_back(&doc);
  }
  return OrgDocs::of(std::move(*docs), std::move(places));
}

}  // namespace vk::store
