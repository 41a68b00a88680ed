#include "store/newest_first.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>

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
