/*
 * Gives the inventory's records their common append, list, change and remove steps over a named
 * collection. Store failures are passed on as they are, while the caller supplies the text for a
 * document that is not there. change_org_doc edits a private copy through a callback, and
 * apply_patch fills a document from a patch without touching the protected keys.
 */
#include "inventory/org_docs.hpp"

#include <algorithm>

#include "doc_writes/writes.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/order.hpp"

namespace vk::inventory {

Result<json::value> append_doc(const store::AppState& app, std::string_view collection, json::object doc) {
  // doc is not moved here because it is returned below.
  if (auto w = store::append_doc(app, collection, doc); !w) return std::move(w).take_error();
  return json::value(std::move(doc));
}

Result<store::OrgDocs> list_org_by_name(const store::AppState& app, std::string_view collection,
                                        std::string_view org_id) {
  auto docs = store::view_org_docs(app, collection, org_id);
  if (docs) docs->sort("name", store::KeyKind::Text, store::Direction::Ascending);
  return docs;
}

Result<json::value> change_org_doc(const store::AppState& app, std::string_view collection, std::string_view id,
                                   std::string_view org_id, std::string_view not_found,
                                   const std::function<void(json::value&)>& change) {
  store::Intent intent;
  json::value doc;
  {
    auto docs = store::read_docs_shared(app, collection);
    if (!docs) return std::move(docs).take_error();
    auto index = store::find_org_doc_index(store::SharedDocs{app, collection, **docs}, org_id, id);
    if (!index) return err(std::string(not_found));
    doc = json::value((**docs)[*index], boost::json::storage_ptr());  // out of the cache's arena
    // The callback works on the copy, so the shared documents stay as they are, and a failed
    // commit just drops the change.
    change(doc);
    doc_writes::put_at(app, intent, collection, **docs, *index, doc);
  }
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return doc;
}

Result<json::value> remove_org_doc(const store::AppState& app, std::string_view collection, std::string_view id,
                                   std::string_view org_id, std::string_view not_found) {
  auto removed = doc_writes::remove_org_docs(app, collection, org_id, id);
  if (!removed) return std::move(removed).take_error();
  if (*removed == 0) return err(std::string(not_found));
  return json::value(true);
}

// Works on top-level keys only: a nested object replaces the old one whole, and a null is stored,
// not taken as a removal. With `_id` protected, a patch of `_id` and `name` changes just `name`.
void apply_patch(json::object& doc, const json::object& patch, std::initializer_list<std::string_view> protect) {
  for (const auto& [key, value] : patch) {
    if (std::find(protect.begin(), protect.end(), std::string_view(key)) != protect.end()) continue;
    doc[key] = value;
  }
}

}  // namespace vk::inventory
