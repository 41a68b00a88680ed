/*
 * Gives the record modules one way to settle the company first and then read, patch or delete a
 * document within it. session_org and requested_org both go through company, and the record
 * functions pass its result to each store call, so an id alone does not reach a document of
 * another company. get_record, update_record and delete_record take a RecordKind for the
 * collection and the error text, so a new kind needs no new code here.
 */
#include "payroll/org_docs.hpp"

#include "accounting/org.hpp"
#include "desk/records.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/time.hpp"

namespace vk::payroll {

namespace {

Result<std::string> company(const store::AppState& app, const auth::SessionState& session,
                            const std::optional<std::string>& requested) {
  auto org = accounting::session_org(app, session, requested, "Forbidden");
  if (!org) return std::move(org).take_error();
  return std::move(org->org);
}

}  // namespace

Result<std::string> session_org(const store::AppState& app, const auth::SessionState& session) {
  return company(app, session, std::nullopt);
}

Result<std::string> requested_org(const store::AppState& app, const auth::SessionState& session,
                                  std::string_view requested) {
  // An empty text is still passed on as a given company, not as none.
  return company(app, session, std::string(requested));
}

Result<json::object> object_without(const json::value& data, std::initializer_list<std::string_view> keys,
                                    std::string_view invalid) {
  if (!data.is_object()) return err(std::string(invalid));
  // Checks the whole object, so a bad amount under a key about to be dropped is refused too.
  if (auto checked = json::check_amounts(data); !checked) return std::move(checked).take_error();
  // The erasing is done on a copy because `data` belongs to the caller; a listed key that is not
  // there is simply skipped.
  json::object copy = data.get_object();
  for (auto k : keys) copy.erase(k);
  return copy;
}

Result<std::optional<json::object>> own_doc(const store::AppState& app, std::string_view collection,
                                            std::string_view org, std::string_view id) {
  return desk::own_doc(app, collection, org, id);
}

bool employee_is(const json::value& doc, std::string_view employee_id) {
  const json::value* e = json::find(doc, "employeeId");
  // An id that cannot be read as text gives none, which equals no id, not even an empty one.
  return e && store::record_id_text(*e) == employee_id;
}



Result<json::value> get_record(const store::AppState& app, const auth::SessionState& session, const RecordKind& kind,
                               std::string_view id) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto doc = own_doc(app, kind.collection, *org, id);
  if (!doc) return std::move(doc).take_error();
  // A missing record is a successful null, while an unreadable collection is an error, so callers
  // can tell them apart.
  if (!*doc) return json::value(nullptr);
  return json::value(std::move(**doc));
}

Result<json::object> update_record(const store::AppState& app, const auth::SessionState& session,
                                   const RecordKind& kind, std::string_view id, const json::value& data,
                                   const PatchAdjust& adjust) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto stored = own_doc(app, kind.collection, *org, id);
  // Here an unreadable collection and a missing record give the same error, unlike in get_record.
  if (!stored || !*stored) return err(std::string(kind.not_found));
  auto patch = object_without(data, {"_id", "orgId", "companyId"}, kInvalidUpdate);
  if (!patch) return patch;
  (*patch)["updatedAt"] = store::now_iso();
  // Runs after the page's keys and `updatedAt` are in the patch, so what it sets wins over both.
  if (adjust) adjust(**stored, *patch);
  return store::update_org_doc(app, kind.collection, *org, id, *patch);
}

Result<bool> delete_record(const store::AppState& app, const auth::SessionState& session, const RecordKind& kind,
                           std::string_view id) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  {
    auto docs = store::read_docs_shared(app, kind.collection);
    if (!docs) return std::move(docs).take_error();
    // Looked up first so that an id the company does not hold gives the kind's own message. The
    // block lets go of the shared documents before the deletion starts.
    if (!store::find_org_doc_index(store::SharedDocs{app, kind.collection, **docs}, *org, id)) return err(std::string(kind.not_found));
  }
  return store::delete_org_doc(app, kind.collection, *org, id);
}

}  // namespace vk::payroll
