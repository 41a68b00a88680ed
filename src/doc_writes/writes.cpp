/*
 * Turns changes to chosen documents into steps of a store intent, and falls back to writing the
 * whole collection when steps by id would touch the wrong ones. remove_where and put_all_at only
 * fill the intent, leaving the commit to their caller; remove_org_docs reads, fills and commits by
 * itself. The positions they work with are those of the array passed in, so it must be the same
 * one the caller chose them from.
 */
#include "doc_writes/writes.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/journal.hpp"

namespace vk::doc_writes {

std::size_t remove_where(store::Intent& intent, std::string_view collection, const json::array& docs,
                         const std::function<bool(const json::value&)>& gone) {
  // Marks are kept by position, so `gone` is asked once per document and the later passes reuse
  // its answer.
  std::vector<bool> removed(docs.size(), false);
  std::vector<std::string> ids;  // in the collection's order, once each
  std::set<std::string, std::less<>> seen;
  std::size_t count = 0;
  bool by_id = true;
  for (std::size_t i = 0; i < docs.size(); ++i) {
    if (!gone(docs[i])) continue;
    removed[i] = true;
    ++count;
    auto id = store::doc_id(docs[i]);
    // A remove needs an id to name, so one chosen document without an id rules out removal by id.
    // Two chosen documents sharing an id give one remove but count as 2.
    if (!id) by_id = false;
    else if (seen.insert(*id).second) ids.push_back(std::move(*id));
  }
  if (count == 0) return 0;
  // With ids a, b, a and only the first two chosen, the kept third shares a; by_id turns false and
  // the collection is replaced by that one document.
  for (std::size_t i = 0; by_id && i < docs.size(); ++i) {
    if (removed[i]) continue;
    auto id = store::doc_id(docs[i]);
    if (id && seen.count(*id)) by_id = false;
  }
  if (by_id) {
    for (const auto& id : ids) intent.remove(collection, id);
    return count;
  }
  json::array kept;
  // The default storage pointer gives each copy memory of its own, apart from the collection's.
  for (std::size_t i = 0; i < docs.size(); ++i)
    if (!removed[i]) kept.push_back(json::value(docs[i], boost::json::storage_ptr()));
  intent.replace(collection, std::move(kept));
  return count;
}

Result<std::size_t> remove_org_docs(const store::AppState& app, std::string_view collection,
                                    std::string_view org_id, std::string_view id) {
  store::Intent intent;
  std::size_t removed = 0;
  {
    // The block lets go of the shared view before the commit below.
    auto docs = store::read_docs_shared(app, collection);
    if (!docs) return std::move(docs).take_error();
    removed = remove_where(intent, collection, **docs, [&](const json::value& d) {
      auto doc_id = store::doc_id(d);
      return doc_id && *doc_id == id && store::doc_in_org(d, org_id);
    });
  }
  if (removed == 0) return removed;
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return removed;
}

void put_all_at(const store::AppState& app, store::Intent& intent, std::string_view collection,
                const json::array& docs, std::vector<std::pair<std::size_t, json::value>> changed,
                std::vector<json::value> added) {
  bool lands = true;
  for (const auto& [index, doc] : changed) {
    auto id = store::doc_id(doc);
    if (!id) continue;
    auto org = store::doc_org(doc);
    // Stays empty when nothing stored matches; an empty optional equals no index, so that also
    // leads to the whole replacement.
    std::optional<std::size_t> at;
    if (org) {
      at = store::find_org_doc_index(store::SharedDocs{app, collection, docs}, *org, *id);
    } else if (auto with_id = store::positions_with_id(app, collection, docs, *id); !with_id.empty()) {
      at = with_id.front();
    }
    // One miss decides for the entire batch. If a change is meant for index 1 but the lookup finds
    // its id at 0, even the changes that would land are written through the whole replacement.
    lands = lands && at == index;
  }
  if (lands) {
    for (auto& [index, doc] : changed) intent.put(collection, std::move(doc));
    for (auto& doc : added) intent.put(collection, std::move(doc));
    return;
  }
  json::array whole;
  whole.reserve(docs.size());
  for (const auto& d : docs) whole.push_back(json::value(d, boost::json::storage_ptr()));
  for (auto& [index, doc] : changed)
    if (index < whole.size()) whole[index] = std::move(doc);
  for (auto& doc : added) whole.push_back(std::move(doc));
  intent.replace(collection, std::move(whole));
}

void put_at(const store::AppState& app, store::Intent& intent, std::string_view collection, const json::array& docs,
            std::size_t index, json::value doc) {
  std::vector<std::pair<std::size_t, json::value>> one;
  one.emplace_back(index, std::move(doc));
  put_all_at(app, intent, collection, docs, std::move(one));
}

}  // namespace vk::doc_writes
