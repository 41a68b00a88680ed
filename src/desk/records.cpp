/*
 * Looks up an organisation's records in shared collections and hands them on as independent
 * copies, with small payload and list helpers beside them. own_doc does the lookup; found_doc and
 * doc_or_null call it and differ in what they make of an empty result, an error text or a JSON
 * null. A failed read passes through all three as an error.
 */
#include "desk/records.hpp"

#include "core/unicode.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/order.hpp"
#include "store/org_docs.hpp"

namespace vk::desk {

Result<std::optional<json::object>> own_doc(const store::AppState& app, std::string_view collection,
                                            std::string_view org_id, std::string_view id) {
  auto docs = store::read_docs_shared(app, collection);
  if (!docs) return std::move(docs).take_error();
  auto at = store::find_org_doc_index(store::SharedDocs{app, collection, **docs}, org_id, id);
  // The pointer leads into the array `docs` holds, so it must not outlive `docs`. A stored entry
  // that is not an object counts as not found.
  const json::value* doc = at ? &(**docs)[*at] : nullptr;
  if (!doc || !doc->is_object()) return std::optional<json::object>();
  // A copy of its own, out of the collection's memory.
  return std::optional<json::object>(json::object(doc->get_object(), boost::json::storage_ptr()));
}

Result<json::object> found_doc(const store::AppState& app, std::string_view collection, std::string_view org_id,
                               std::string_view id, std::string_view not_found) {
  auto doc = own_doc(app, collection, org_id, id);
  if (!doc) return std::move(doc).take_error();
  // The outer result tells whether the read worked, the inner optional whether a record was found;
  // both are checked before the double dereference.
  if (!*doc) return err(std::string(not_found));
  return std::move(**doc);
}

Result<json::value> doc_or_null(const store::AppState& app, std::string_view collection, std::string_view org_id,
                                std::string_view id) {
  auto doc = own_doc(app, collection, org_id, id);
  if (!doc) return std::move(doc).take_error();
  return *doc ? json::value(std::move(**doc)) : json::value(nullptr);
}

Result<store::OrgDocs> org_view(const store::AppState& app, std::string_view collection, std::string_view org_id) {
  return store::view_org_docs(app, collection, org_id);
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
  // A given limit of 0 stays 0; only an absent one takes the fallback.
  docs.keep_first(static_cast<std::size_t>(limit.value_or(fallback)));
}

std::string lowered_query(std::string_view query) { return unicode::ascii_lower(query); }

}  // namespace vk::desk
