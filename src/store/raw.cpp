/*
 * Reads and writes collections whole, or only the documents a caller's test picks out. The
 * organisation functions go through read_collection, which checks the name, so
 * write_org_collection can hand the merged array straight to write_docs.
 */
#include "store/raw.hpp"

#include <set>
#include <string>

#include "store/collections.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::store {

Result<json::array> read_collection(const AppState& app, std::string_view collection) {
  if (!is_plain_collection_name(collection)) return err(kInvalidCollectionName);
  return read_docs(app, collection);
}

Status write_collection(const AppState& app, std::string_view collection, const json::array& docs) {
  if (!is_plain_collection_name(collection)) return err(kInvalidCollectionName);
  return write_docs(app, collection, docs);
}

Result<json::array> read_org_collection(const AppState& app, std::string_view collection, const BelongsToOrg& belongs) {
  auto docs = read_collection(app, collection);
  if (!docs) return docs;
  json::array mine;
  for (auto& d : *docs)
    if (belongs(d)) mine.push_back(std::move(d));
  return mine;
}

Status write_org_collection(const AppState& app, std::string_view collection, const json::array& docs,
                            const BelongsToOrg& belongs) {
  auto all = read_collection(app, collection);
  if (!all) return err(all.error());
  json::array merged;
  merged.reserve(all->size() + docs.size());
  std::set<std::string> others;
  for (auto& d : *all) {
    if (belongs(d)) continue;
    // A document without an id adds nothing here and so can refuse no write.
    if (auto id = doc_id(d)) others.insert(std::move(*id));
    merged.push_back(std::move(d));
  }
  for (const auto& d : docs) {
    // Only ids of documents that stay are looked up, so the caller may send again an id of a
    // document being replaced. The return comes before write_docs, and the stored collection is
    // left as it was.
    if (auto id = doc_id(d); id && others.count(*id)) return err(kIdOfAnotherOrg);
    merged.push_back(d);
  }
  return write_docs(app, collection, merged);
}

}  // namespace vk::store
