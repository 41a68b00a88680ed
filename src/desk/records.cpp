#include "desk/records.hpp"

#include "core/unicode.hpp"
#include "store/docs.hpp"
#include "store/order.hpp"
#include "store/org_docs.hpp"

namespace vk::desk {

std::optional<json::object> own_doc(const store::AppState& app, std::string_view collection, std::string_view org_id,
                                    std::string_view id) {
  auto doc = store::get_org_doc(app, collection, org_id, id);
  if (!doc) return std::nullopt;
  return std::move(*doc);
}

json::array org_docs_or_empty(const store::AppState& app, std::string_view collection, std::string_view org_id) {
  auto docs = store::list_org_docs(app, collection, org_id);
  return docs ? std::move(*docs) : json::array();
}

store::OrgDocs org_view_or_empty(const store::AppState& app, std::string_view collection, std::string_view org_id) {
  auto docs = store::view_org_docs(app, collection, org_id);
  return docs ? std::move(*docs) : store::OrgDocs();
}

json::object payload_without(const json::object& payload, std::initializer_list<const char*> keys) {
  json::object out = payload;
  out.erase("orgId");
  out.erase("companyId");
  for (const char* k : keys) out.erase(k);
  return out;
}

void sort_newest(store::OrgDocs& docs, const char* member) {
  docs.sort(member, store::KeyKind::Time, store::Direction::Descending);
}

void keep_first(store::OrgDocs& docs, std::optional<std::uint64_t> limit, std::uint64_t fallback) {
  docs.keep_first(static_cast<std::size_t>(limit.value_or(fallback)));
}

std::string lowered_query(std::string_view query) { return unicode::ascii_lower(query); }

}  // namespace vk::desk
