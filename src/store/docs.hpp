// Organisation document operations. Reads look in the collection's shared
// view; a change is one document put or removed (one record of the log),
// the whole list written only where another organisation's document shares
// the id; a failed read is never written over. Object keys are kept in ascending byte
// order by the writer, so member order in memory does not matter.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::store {

// Id text of a value: a string as it stands, or an object's string "$oid".
std::optional<std::string> record_id_text(const json::value& v);
// The same where it is stored, without a copy.
std::optional<std::string_view> doc_id_view(const json::value& doc);
// Id text of a document's `_id`.
std::optional<std::string> doc_id(const json::value& doc);
const json::value* find_doc_by_id(const json::array& docs, std::string_view id);
std::optional<std::size_t> find_doc_index_by_id(const json::array& docs, std::string_view id);
// The organisation's first document with the id, among documents already
// read: another organisation's document with the same id, before it or
// after it, is passed over.
const json::value* find_org_doc_by_id(const json::array& docs, std::string_view org_id, std::string_view id);
std::optional<std::size_t> find_org_doc_index(const json::array& docs, std::string_view org_id, std::string_view id);
// A collection's documents as read_docs_shared handed them out, named with
// their collection, so that looking in them goes through the indexes the
// cache keeps with them (journal.hpp), not through every document.
struct SharedDocs {
  const AppState& app;
  std::string_view collection;
  const json::array& docs;
};
// The organisation's first document with the id, as above.
std::optional<std::size_t> find_org_doc_index(const SharedDocs& stored, std::string_view org_id, std::string_view id);
// Where the organisation's documents whose top-level `field` is the text
// `value` stand, in order.
std::vector<std::size_t> org_positions_with_text(const SharedDocs& stored, std::string_view org_id,
                                                 std::string_view field, std::string_view value);
// orgId (by record_id_text) equals org, else companyId is the string org.
bool doc_in_org(const json::value& doc, std::string_view org_id);
// Whether the document's orgId and companyId name two different
// organisations: such a document would answer to both, so no write takes it
// (kTwoOrgs).
bool names_two_orgs(const json::value& doc);
bool names_two_orgs(const json::object& doc);
inline constexpr const char* kTwoOrgs = "Document names two organisations";
// The organisation a document answers to: its orgId, else its companyId;
// none when it names none (or names two).
std::optional<std::string> doc_org(const json::value& doc);

Result<json::array> list_org_docs(const AppState& app, std::string_view collection, std::string_view org_id);
// The document as an insert stores it, not written: a new _id (also under
// `id_key` when given), the orgId, createdAt when missing. A companyId of
// another organisation is refused (kTwoOrgs).
Result<json::object> stamp_new_org_doc(std::string_view org_id, json::object doc, std::string_view id_key = {});
// Appends one document to the collection: one write.
Status append_doc(const AppState& app, std::string_view collection, json::object doc);
// Sets a new _id and orgId, adds createdAt when missing, appends, writes.
Result<json::object> insert_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                                json::object doc);
// The same, with the new `_id` also stored under `id_key` (an order's
// poNumber, a ticket's ticketId): one write, so the document is never seen
// without it.
Result<json::object> insert_doc_named(const AppState& app, std::string_view collection, std::string_view org_id,
                                      json::object doc, std::string_view id_key);
// By id, always inside one organisation: another organisation's document
// with the same id is never read, changed or removed, wherever it stands.
// The organisation's first document with the id; "Document not found".
Result<json::object> get_org_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                                 std::string_view id);
// Shallow patch of the organisation's first document with the id;
// "Document not found". A patch that would leave the document naming two
// organisations is refused (kTwoOrgs) and nothing is written.
Result<json::object> update_org_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                                    std::string_view id, const json::object& patch);
// Removes the organisation's documents with the id; false (nothing
// written) when none.
Result<bool> delete_org_doc(const AppState& app, std::string_view collection, std::string_view org_id,
                            std::string_view id);
Result<std::optional<json::object>> find_org_doc_by_field(const AppState& app, std::string_view collection,
                                                          std::string_view org_id, std::string_view field,
                                                          std::string_view value);
// In memory: removes the documents with the id that belong to the org.
void remove_org_doc_by_id(json::array& docs, std::string_view id, std::string_view org_id);

}  // namespace vk::store
