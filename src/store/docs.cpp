/*
 * Finds, adds, patches and removes single documents of a collection while keeping each
 * organisation's documents apart. Lookups work on shared documents and copy out just what they
 * return. Update and delete hand a doc_in_org test to patch_first and remove_all, which choose
 * between one Intent step and taking, changing and writing the whole list; append_doc makes the
 * same choice for inserts. The shared documents are let go before either kind of write, so
 * whatever is needed from them has to be worked out first.
 */
#include "store/docs.hpp"

#include "store/org_docs.hpp"

#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/journal.hpp"
#include "store/filters.hpp"
#include "store/object_id.hpp"
#include "store/time.hpp"

namespace vk::store {

namespace {

constexpr const char* kNotFound = "Document not found";

// A document whose `_id` has no text, such as a number, matches no id at all, not even an empty
// one.
bool has_id(const json::value& v, std::string_view id) {
  auto text = doc_id_view(v);
  return text && *text == id;
}

// Whether a document other than those `pick` takes carries the id: then a
// step by id alone would reach it too. `at`: where the id's documents stand.
template <class Pick>
bool id_shared_with_others(const json::array& docs, const std::vector<std::size_t>& at, Pick pick) {
  // With the id at positions 2 and 5, the answer is false when `pick` takes both and true as soon
  // as one of them belongs to another organisation.
  for (std::size_t i : at)
    if (!pick(docs[i])) return true;
  return false;
}

// One document put: a record of one step, not the collection.
Status put_doc(const AppState& app, std::string_view collection, json::value doc) {
  Intent intent;
  intent.put(collection, std::move(doc));
  return intent.commit(app);
}

// The first document with the id that passes `pick`, patched: the patched
// document is put in its place.
template <class Pick>
Result<json::object> patch_first(const AppState& app, std::string_view collection, std::string_view id,
                                 std::string_view org_id, const json::object& patch, Pick pick) {
  auto docs = read_docs_shared(app, collection);
  if (!docs) return err(docs.error());
  const auto at = positions_with_id(app, collection, **docs, id);
  std::optional<std::size_t> index;
  for (std::size_t i : at)
    if (pick((**docs)[i])) {
      index = i;
      break;
    }
  // Positions were found but none passed `pick`: an id held by other organisations alone is
  // reported just like an unknown one.
  if (!index) return err(kNotFound);
  // Single documents handed out leave the collection's arena, so that
  // keeping one never keeps the whole collection in memory.
  json::object doc((**docs)[*index].get_object(), boost::json::storage_ptr());
  // Each patched key replaces the whole member: {"a":{"x":1,"y":2}} patched with {"a":{"x":3}}
  // ends as {"a":{"x":3}}, without "y".
  for (const auto& kv : patch) doc[kv.key()] = kv.value();
  // Checked on the merged document, since the patch alone may name one organisation: a companyId
  // "B" laid over a stored orgId "A" is caught here, before anything is written.
  if (names_two_orgs(doc)) return err(kTwoOrgs);
  // The put finds the document again by its organisation and id: a patch
  // that gives it another id or organisation is written whole instead.
  const json::value patched(doc);
  auto org = doc_org(patched);
  auto new_id = doc_id(patched);
  if (org && *org == org_id && new_id && *new_id == id && !id_shared_with_others(**docs, at, pick)) {
    // `doc` has storage of its own, and `at` and `pick` have had their last use on the shared
    // documents, so they can be let go.
    docs->reset();
    if (auto w = put_doc(app, collection, json::value(doc)); !w) return err(w.error());
    return doc;
  }
  docs->reset();
  // `index` was found in the shared documents and is used again on the list taken here, so the
  // collection must keep its order between the two reads.
  auto all = take_docs(app, collection);
  if (!all) return err(all.error());
  (*all)[*index] = json::value(doc);
  if (auto w = write_docs_handing_over(app, collection, std::move(*all)); !w) return err(w.error());
  return doc;
}

// Removes each document with the id that `pick` takes, not just the first. False means nothing
// matched and nothing was written.
template <class Pick>
Result<bool> remove_all(const AppState& app, std::string_view collection, std::string_view id, Pick pick) {
  auto docs = read_docs_shared(app, collection);
  if (!docs) return err(docs.error());
  const auto at = positions_with_id(app, collection, **docs, id);
  bool found = false;
  for (std::size_t i : at) found = found || pick((**docs)[i]);
  if (!found) return false;
  // The remove step names the id without an organisation, so it is used only when `pick` takes
  // every document carrying that id.
  if (!id_shared_with_others(**docs, at, pick)) {
    docs->reset();
    Intent intent;
    intent.remove(collection, id);
    if (auto w = intent.commit(app); !w) return err(w.error());
    return true;
  }
  docs->reset();
  // Another organisation's document shares the id: the collection without
  // these is written whole.
  auto all = take_docs(app, collection);
  if (!all) return err(all.error());
  json::array kept(all->storage());  // same storage: the kept documents move, never copy
  kept.reserve(all->size());
  for (auto& d : *all)
    if (!(has_id(d, id) && pick(d))) kept.push_back(std::move(d));
  if (auto w = write_docs_handing_over(app, collection, std::move(kept)); !w) return err(w.error());
  return true;
}

}  // namespace

// "a1" and {"$oid":"a1"} both give "a1"; a number or null gives none. An empty string is still a
// text, so callers that need a real name check for emptiness themselves.
std::optional<std::string> record_id_text(const json::value& v) {
  if (v.is_string()) return std::string(v.get_string());
  if (const auto* oid = json::find_string(v, "$oid")) return std::string(*oid);
  return std::nullopt;
}

// The view points into `doc`, so it holds only while the document is neither changed nor
// destroyed.
std::optional<std::string_view> doc_id_view(const json::value& doc) {
  const json::value* id = json::find(doc, "_id");
  if (!id) return std::nullopt;
  if (id->is_string()) return std::string_view(id->get_string());
  if (const auto* oid = json::find_string(*id, "$oid")) return std::string_view(*oid);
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

// The pointer leads into `docs` and is good only until that array is changed or goes away.
const json::value* find_org_doc_by_id(const json::array& docs, std::string_view org_id, std::string_view id) {
  auto index = find_org_doc_index(docs, org_id, id);
  return index ? &docs[*index] : nullptr;
}

std::optional<std::size_t> find_org_doc_index(const json::array& docs, std::string_view org_id, std::string_view id) {
  for (std::size_t i = 0; i < docs.size(); ++i)
    if (has_id(docs[i], id) && doc_in_org(docs[i], org_id)) return i;
  return std::nullopt;
}

// The index has already matched the id, so only the organisation is tested. The result is the
// first such document because the positions are walked in the order the index gives them.
std::optional<std::size_t> find_org_doc_index(const SharedDocs& stored, std::string_view org_id, std::string_view id) {
  for (std::size_t i : positions_with_id(stored.app, stored.collection, stored.docs, id))
    if (doc_in_org(stored.docs[i], org_id)) return i;
  return std::nullopt;
}

std::vector<std::size_t> org_positions_with_text(const SharedDocs& stored, std::string_view org_id,
                                                 std::string_view field, std::string_view value) {
  auto at = positions_with_text(stored.app, stored.collection, stored.docs, field, value);
  // The index covers all organisations; erasing the others' positions leaves the rest in their
  // order.
  std::erase_if(at, [&](std::size_t i) { return !doc_in_org(stored.docs[i], org_id); });
  return at;
}

// An orgId that differs does not settle it, as companyId is still looked at:
// {"orgId":"A","companyId":"B"} is in both "A" and "B". The writes in this file refuse such
// documents through names_two_orgs.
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

// Both names must be present, readable and not empty to conflict. An orgId of {"$oid":"A"} beside
// companyId "A" is one organisation, because the texts are compared and not the values.
bool names_two_orgs(const json::object& doc) {
  const json::value* org = json::find(doc, "orgId");
  const auto* company = json::find_string(doc, "companyId");
  if (!org || !company || company->empty()) return false;
  auto text = record_id_text(*org);
  return text && !text->empty() && *text != *company;
}

// An empty orgId counts as missing: {"orgId":"","companyId":"B"} gives "B". patch_first compares
// this result with the caller's organisation to decide whether a single put will do.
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
  auto docs = view_org_docs(app, collection, org_id);
  if (!docs) return err(docs.error());
  return docs->copy();
}

Result<json::object> insert_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                                json::object doc) {
  // An empty id_key means the new id is stored under `_id` alone.
  return insert_doc_named(app, collection, org_id, std::move(doc), {});
}

Result<json::object> stamp_new_org_doc(std::string_view org_id, json::object doc, std::string_view id_key) {
  auto id = try_new_object_id();
  if (!id) return err(id.error());
  // An `_id` or orgId the caller put in the document is overwritten.
  doc["_id"] = *id;
  doc["orgId"] = org_id;
  // This has to follow the setting of orgId, since it compares a companyId that came with the
  // document against the new organisation.
  if (names_two_orgs(doc)) return err(kTwoOrgs);
  if (!id_key.empty()) doc[id_key] = *id;
  // Only a missing key is filled in; a createdAt that is present stays, whatever its value.
  if (!doc.contains("createdAt")) doc["createdAt"] = now_iso();
  return doc;
}

Status append_doc(const AppState& app, std::string_view collection, json::object doc) {
  json::value v(std::move(doc));
  // A document with an id none has yet is one put; any other is appended to
  // the whole collection.
  if (auto id = doc_id_view(v)) {
    auto docs = read_docs_shared(app, collection);
    if (!docs) return err(docs.error());
    // The search covers all organisations, so an id used by another one also leads to the
    // whole-list append.
    const bool known = find_doc_by_id(**docs, *id) != nullptr;
    docs->reset();
    // `id` is a view into `v`, so `v` may be moved only now that the lookup is done.
    if (!known) return put_doc(app, collection, std::move(v));
  }
  auto docs = take_docs(app, collection);
  if (!docs) return err(docs.error());
  docs->push_back(std::move(v));
  return write_docs_handing_over(app, collection, std::move(*docs));
}

Result<json::object> insert_doc_named(const AppState& app, std::string_view collection, std::string_view org_id,
                                      json::object doc, std::string_view id_key) {
  auto stamped = stamp_new_org_doc(org_id, std::move(doc), id_key);
  if (!stamped) return stamped;
  // A copy is appended, so that the stamped document, with its new id, can still be returned.
  if (auto w = append_doc(app, collection, *stamped); !w) return err(w.error());
  return stamped;
}

Result<json::object> get_org_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                                 std::string_view id) {
  // Looked up in the collection's index of ids: only the one found is copied.
  auto found = find_shared_by_id(app, collection, id);
  if (!found) return err(found.error());
  // Several organisations may hold the id; the first position belonging to org_id wins.
  for (std::size_t i : found->at)
    if (const json::value& d = (*found->docs)[i]; doc_in_org(d, org_id))
      return json::object(d.get_object(), boost::json::storage_ptr());  // out of the collection's arena
  return err(kNotFound);
}

Result<json::object> update_org_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                                    std::string_view id, const json::object& patch) {
  return patch_first(app, collection, id, org_id, patch, [&](const json::value& d) { return doc_in_org(d, org_id); });
}

Result<bool> delete_org_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                            std::string_view id) {
  return remove_all(app, collection, id, [&](const json::value& d) { return doc_in_org(d, org_id); });
}

// Goes through the documents in order and stops at the first match. Finding none is a success
// holding an empty optional; an error means the read failed.
Result<std::optional<json::object>> find_org_doc_by_field(const AppState& app, std::string_view collection,
                                                          std::string_view org_id, std::string_view field,
                                                          std::string_view value) {
  // Looked up in the shared documents: only the one found is copied.
  auto docs = read_docs_shared(app, collection);
  if (!docs) return err(docs.error());
  for (const auto& d : **docs)
    if (doc_in_org(d, org_id) && member_matches_value(d, field, value))
      return std::optional<json::object>(std::in_place, d.get_object(), boost::json::storage_ptr());
  return std::optional<json::object>();
}

// Removes every match and keeps the order of the rest. Both id and organisation must match, so
// another organisation's document with the id stays.
void remove_org_doc_by_id(json::array& docs, std::string_view id, std::string_view org_id) {
  json::array kept(docs.storage());  // same storage: the kept documents move, never copy
  kept.reserve(docs.size());
  for (auto& d : docs)
    if (!(has_id(d, id) && doc_in_org(d, org_id))) kept.push_back(std::move(d));
  // Positions and pointers into `docs` taken before this call no longer hold.
  docs = std::move(kept);
}

}  // namespace vk::store
