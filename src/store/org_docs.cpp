#include "store/org_docs.hpp"

#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::store {

OrgDocs::OrgDocs(const json::array& docs) {
  docs_.reserve(docs.size());
  for (const auto& d : docs) docs_.push_back(&d);
}

Result<OrgDocs> view_org_docs(const AppState& app, std::string_view collection, std::string_view org_id) {
  auto docs = read_docs_shared(app, collection);
  if (!docs) return err(docs.error());
  OrgDocs view;
  for (const auto& d : **docs)
    if (doc_in_org(d, org_id)) view.docs_.push_back(&d);
  view.held_ = std::move(*docs);
  return view;
}

}  // namespace vk::store
