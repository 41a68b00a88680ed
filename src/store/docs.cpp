#include "store/docs.hpp"

#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"

namespace vk::store {

namespace {

constexpr const char* kNotFound = "Document not found";

bool has_id(const json::value& v, std::string_view id) {
  auto text = doc_id(v);
  return text && *text == id;
}

// The first document with the id that passes `pick`, patched in place.
template <class Pick>
Result<json::object> patch_first(const AppState& app, std::string_view collection, std::string_view id,
                                 const json::object& patch, Pick pick) {
  auto docs = read_docs(app, collection);
  if (!docs) return err(docs.error());
  json::value* found = nullptr;
  for (auto& d : *docs)
    if (has_id(d, id) && pick(d)) {
      found = &d;
      break;
    }
  if (!found) return err(kNotFound);
  json::object& doc = found->get_object();
  for (const auto& kv : patch) doc[kv.key()] = kv.value();
  if (names_two_orgs(*found)) return err(kTwoOrgs);
  // Single documents handed out leave the collection's arena, so that
  // keeping one never keeps the whole collection in memory.
  json::object copy(doc, boost::json::storage_ptr());
  if (auto w = write_docs(app, collection, *docs); !w) return err(w.error());
  return copy;
}

template <class Pick>
Result<bool> remove_all(const AppState& app, std::string_view collection, std::string_view id, Pick pick) {
  auto docs = read_docs(app, collection);
  if (!docs) return err(docs.error());
  const std::size_t before = docs->size();
  json::array kept(docs->storage());  // same storage: the kept documents move, never copy
  kept.reserve(before);
  for (auto& d : *docs)
    if (!(has_id(d, id) && pick(d))) kept.push_back(std::move(d));
  if (kept.size() == before) return false;
  if (auto w = write_docs(app, collection, kept); !w) return err(w.error());
  return true;
}

}  // namespace

std::optional<std::string> record_id_text(const json::value& v) {
  if (v.is_string()) return std::string(v.get_string());
  if (const auto* oid = json::find_string(v, "$oid")) return std::string(*oid);
  return std::nullopt;
}

std::optional<std::string> doc_id(const json::value& doc) {
  const json::value* id = json::find(doc, "_id");
  if (!id) return std::nullopt;
  return record_id_text(*id);
}

const json::value* find_doc_by_id(const json::array& docs, std::string_view id) {
  for (const auto& d : docs)
    if (has_id(d, id)) return &d;
  return nullptr;
}

std::optional<std::size_t> find_doc_index_by_id(const json::array& docs, std::string_view id) {
  for (std::size_t i = 0; i < docs.size(); ++i)
    if (has_id(docs[i], id)) return i;
  return std::nullopt;
}

const json::value* find_org_doc_by_id(const json::array& docs, std::string_view org_id, std::string_view id) {
  auto index = find_org_doc_index(docs, org_id, id);
  return index ? &docs[*index] : nullptr;
}

std::optional<std::size_t> find_org_doc_index(const json::array& docs, std::string_view org_id, std::string_view id) {
  for (std::size_t i = 0; i < docs.size(); ++i)
    if (has_id(docs[i], id) && doc_in_org(docs[i], org_id)) return i;
  return std::nullopt;
}

bool doc_in_org(const json::value& doc, std::string_view org_id) {
  if (!doc.is_object()) return false;
  if (const json::value* org = json::find(doc, "orgId")) {
    auto text = record_id_text(*org);
    if (text && *text == org_id) return true;
  }
  const auto* company = json::find_string(doc, "companyId");
  return company && *company == org_id;
}

bool names_two_orgs(const json::value& doc) { return doc.is_object() && names_two_orgs(doc.get_object()); }

bool names_two_orgs(const json::object& doc) {
  const json::value* org = json::find(doc, "orgId");
  const auto* company = json::find_string(doc, "companyId");
  if (!org || !company || company->empty()) return false;
  auto text = record_id_text(*org);
  return text && !text->empty() && *text != *company;
}

std::optional<std::string> doc_org(const json::value& doc) {
  if (!doc.is_object() || names_two_orgs(doc)) return std::nullopt;
  if (const json::value* org = json::find(doc, "orgId"))
    if (auto text = record_id_text(*org); text && !text->empty()) return text;
  if (const auto* company = json::find_string(doc, "companyId"); company && !company->empty())
    return std::string(*company);
  return std::nullopt;
}

Result<json::array> list_org_docs(const AppState& app, std::string_view collection, std::string_view org_id) {
  // Only the organisation's documents are copied out of the shared cache.
  auto docs = read_docs_shared(app, collection);
  if (!docs) return err(docs.error());
  json::array out(boost::json::make_shared_resource<boost::json::monotonic_resource>());
  for (const auto& d : **docs)
    if (doc_in_org(d, org_id)) out.push_back(d);
  return out;
}

Result<json::object> insert_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                                json::object doc) {
  return insert_doc_named(app, collection, org_id, std::move(doc), {});
}

Result<json::object> stamp_new_org_doc(std::string_view org_id, json::object doc, std::string_view id_key) {
  auto id = try_new_object_id();
  if (!id) return err(id.error());
  doc["_id"] = *id;
  doc["orgId"] = org_id;
  if (names_two_orgs(doc)) return err(kTwoOrgs);
  if (!id_key.empty()) doc[id_key] = *id;
  if (!doc.contains("createdAt")) doc["createdAt"] = now_iso();
  return doc;
}

Status append_doc(const AppState& app, std::string_view collection, json::object doc) {
  auto docs = take_docs(app, collection);
  if (!docs) return err(docs.error());
  docs->push_back(std::move(doc));
  return write_docs_handing_over(app, collection, std::move(*docs));
}

Result<json::object> insert_doc_named(const AppState& app, std::string_view collection, std::string_view org_id,
                                      json::object doc, std::string_view id_key) {
  auto stamped = stamp_new_org_doc(org_id, std::move(doc), id_key);
  if (!stamped) return stamped;
  if (auto w = append_doc(app, collection, *stamped); !w) return err(w.error());
  return stamped;
}

Result<json::object> get_org_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                                 std::string_view id) {
  auto docs = read_docs_shared(app, collection);
  if (!docs) return err(docs.error());
  const json::value* d = find_org_doc_by_id(**docs, org_id, id);
  if (!d) return err(kNotFound);
  return json::object(d->get_object(), boost::json::storage_ptr());  // out of the collection's arena
}

Result<json::object> update_org_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                                    std::string_view id, const json::object& patch) {
  return patch_first(app, collection, id, patch, [&](const json::value& d) { return doc_in_org(d, org_id); });
}

Result<bool> delete_org_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                            std::string_view id) {
  return remove_all(app, collection, id, [&](const json::value& d) { return doc_in_org(d, org_id); });
}

Result<std::optional<json::object>> find_org_doc_by_field(const AppState& app, std::string_view collection,
                                                          std::string_view org_id, std::string_view field,
                                                          std::string_view value) {
  auto docs = list_org_docs(app, collection, org_id);
  if (!docs) return err(docs.error());
  for (const auto& d : *docs)
    if (member_matches_value(d, field, value))
      return std::optional<json::object>(std::in_place, d.get_object(), boost::json::storage_ptr());
  return std::optional<json::object>();
}

void remove_org_doc_by_id(json::array& docs, std::string_view id, std::string_view org_id) {
  json::array kept(docs.storage());  // same storage: the kept documents move, never copy
  kept.reserve(docs.size());
  for (auto& d : docs)
    if (!(has_id(d, id) && doc_in_org(d, org_id))) kept.push_back(std::move(d));
  docs = std::move(kept);
}

}  // namespace vk::store
