/*
 * Changes or deletes documents by reading the whole collection, altering the array in memory and
 * writing it all back. Both changes match on id and organisation together, so the same id under
 * another organisation is passed over. The write is the last step that can fail, and every earlier
 * exit leaves the stored collection as it was.
 */
#include "accounting/org_docs.hpp"

#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::accounting {

namespace {

std::optional<std::size_t> org_doc_index(const json::array& docs, std::string_view org_id, std::string_view id) {
  for (std::size_t i = 0; i < docs.size(); ++i) {
    auto doc_id = store::doc_id(docs[i]);
    if (doc_id && *doc_id == id && store::doc_in_org(docs[i], org_id)) return i;
  }
  return std::nullopt;
}

}  // namespace

Result<json::object> update_org_doc(const store::AppState& app, std::string_view collection,
                                    std::string_view org_id, std::string_view id, const json::object& patch) {
  auto docs = store::read_docs(app, collection);
  if (!docs) return std::move(docs).take_error();
  auto index = org_doc_index(*docs, org_id, id);
  if (!index) return err("Document not found");
  // A reference into the array, so the patch below lands in what write_docs receives.
  json::value& doc = (*docs)[*index];
  if (!doc.is_object()) return err("Invalid document");
  for (const auto& kv : patch) doc.get_object()[kv.key()] = kv.value();
  // A copy of the patched object is what the caller gets, once the write has succeeded.
  json::object updated = doc.get_object();
  auto written = store::write_docs(app, collection, *docs);
  if (!written) return std::move(written).take_error();
  return updated;
}

Result<bool> delete_org_doc(const store::AppState& app, std::string_view collection, std::string_view org_id,
                            std::string_view id) {
  auto docs = store::read_docs(app, collection);
  if (!docs) return std::move(docs).take_error();
  // The size before and after tells whether anything matched; an unchanged array is not written.
  std::size_t before = docs->size();
  store::remove_org_doc_by_id(*docs, id, org_id);
  if (docs->size() == before) return false;
  auto written = store::write_docs(app, collection, *docs);
  if (!written) return std::move(written).take_error();
  return true;
}

json::object without_owned_keys(json::object doc, PatchKind kind) {
  for (const char* key : {"_id", "orgId", "companyId", "createdAt"}) doc.erase(key);
  if (kind == PatchKind::Record)
    for (const char* key : {"sourceType", "sourceRef", "sourceId"}) doc.erase(key);
  return doc;
}

}  // namespace vk::accounting
