/*
 * Tells a mirror catch-up which documents it must look at, using log marks kept in this process's
 * memory. catch_up_needed compares the last mark with the log and returns either "everything" or
 * the ids put since; docs_to_judge turns that answer into documents of one collection. The caller
 * passes the same answer to caught_up once the work is done, which moves the mark forward. If the
 * work fails and caught_up is not called, the next run covers the same changes again.
 */
#include "finance/catch_up.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace vk::finance {

namespace {

std::mutex g_marks_mutex;
std::unordered_map<std::string, store::LogMark> g_marks;  // by data root, organisation and catch-up

std::string mark_key(const store::AppState& app, std::string_view org_id, const MirrorWatch& watch) {
  // The line breaks keep the parts apart, so that "ab" with "c" and "a" with "bc" give different
  // keys.
  std::string key = app.data_root.string();
  key += '\n';
  key += org_id;
  key += '\n';
  key += watch.name;
  return key;
}

bool named_in(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_mirror(const json::value& doc, const MirrorWatch& watch) {
  const auto* ref = json::find_string(doc, "sourceRef");
  if (!ref) return false;
  const std::string_view text(*ref);
  return std::any_of(watch.prefixes.begin(), watch.prefixes.end(),
                     [&](std::string_view prefix) { return text.starts_with(prefix); });
}

// Notes the ids the step puts; false when the step leaves the catch-up
// unable to tell what changed.
bool note_step(const json::object& step, std::string_view collection, const MirrorWatch& watch, CatchUp& out) {
  if (step.contains("docs")) return false;
  const bool mirrors = collection == watch.mirrors;
  // Removals count against the mirrors' collection alone: a lost mirror may need making again, and
  // its source would not appear among the puts. Removals from a source pass without effect.
  if (const json::value* removes = step.if_contains("remove");
      mirrors && removes && removes->is_array() && !removes->get_array().empty())
    return false;
  const json::value* puts = step.if_contains("put");
  if (!puts || !puts->is_array()) return true;
  for (const auto& doc : puts->get_array()) {
    auto id = store::doc_id(doc);
    if (!id || (mirrors && !is_mirror(doc, watch))) return false;
    out.put[std::string(collection)].push_back(std::move(*id));
  }
  return true;
}

}  // namespace

Result<CatchUp> catch_up_needed(const store::AppState& app, std::string_view org_id, const MirrorWatch& watch) {
  std::optional<store::LogMark> mark;
  {
    // The mark is copied out so the lock is not held while the log is read.
    std::lock_guard guard(g_marks_mutex);
    if (auto it = g_marks.find(mark_key(app, org_id, watch)); it != g_marks.end()) mark = it->second;
  }
  auto changes = store::changes_since(app, mark.value_or(store::LogMark{}));
  if (!changes) return std::move(changes).take_error();
  CatchUp out;
  // This mark is taken before the caller looks at any document, so a write that lands during the
  // catch-up falls to the next run.
  out.now = changes->now;
  if (!mark || changes->whole) return out;
  out.all = false;
  for (const auto& record : changes->records) {
    for (const auto& step : record->steps) {
      const auto* collection = step.is_object() ? step.get_object().if_contains("collection") : nullptr;
      if (!collection || !collection->is_string()) continue;
      const std::string_view name(collection->get_string());
      if (!named_in(watch.sources, name) && name != watch.mirrors) continue;
      if (!note_step(step.get_object(), name, watch, out)) {
        // One unclear step settles it, and the ids gathered so far are dropped because a full look
        // covers them.
        out.all = true;
        out.put.clear();
        return out;
      }
    }
  }
  // A document put in several records appears once per put, so the lists are sorted and thinned
  // here.
  for (auto& [name, ids] : out.put) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }
  return out;
}

void caught_up(const store::AppState& app, std::string_view org_id, const MirrorWatch& watch,
               const CatchUp& needed) {
  std::lock_guard guard(g_marks_mutex);
  g_marks[mark_key(app, org_id, watch)] = needed.now;
}

// The pointers lead into `stored.docs`, so they hold just as long as that list lives unchanged.
std::vector<const json::value*> docs_to_judge(const store::SharedDocs& stored, std::string_view org_id,
                                              const CatchUp& needed) {
  std::vector<const json::value*> out;
  if (needed.all) {
    for (const auto& doc : stored.docs)
      if (store::doc_in_org(doc, org_id)) out.push_back(&doc);
    return out;
  }
  auto ids = needed.put.find(stored.collection);
  if (ids == needed.put.end()) return out;
  std::vector<std::size_t> at;
  // The ids were noted without regard to organisation, so ownership is checked here. An id with no
  // document left adds nothing.
  for (const auto& id : ids->second)
    for (std::size_t i : store::positions_with_id(stored.app, stored.collection, stored.docs, id))
      if (store::doc_in_org(stored.docs[i], org_id)) at.push_back(i);
  // Positions were gathered in id order; 7, 2, 7 becomes 2, 7, which restores stored order and
  // visits each document once.
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  for (std::size_t i : at) out.push_back(&stored.docs[i]);
  return out;
}

}  // namespace vk::finance
