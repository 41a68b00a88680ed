/*
 * Creates, patches, deletes and fetches one record, with an ItemKind choosing the collection, the
 * id key and the error texts, so tasks and projects share the same code. Every call first resolves
 * the company from the session and stops if that fails. Update, delete and get then look the
 * record up within that company, and the two writers touch the store only after the lookup has
 * found it.
 */
#include "projects/items.hpp"

#include "payroll/org_docs.hpp"
#include "store/docs.hpp"
#include "store/time.hpp"

namespace vk::projects {

using payroll::session_org;

// The initializers are positional and must follow the field order of ItemKind. The views point at
// string literals, which live as long as the program. The extern declarations in the header give
// these constants external linkage; a plain namespace-scope const would be private to this file.
const ItemKind kTask{"tasks", "taskId", "Invalid task payload", "Task not found", "Invalid task patch"};
const ItemKind kProject{"projects", "projectId", "Invalid project payload", "Project not found",
                        "Invalid project patch"};

Result<json::object> create_item(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                                 const json::value& data) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  if (!data.is_object()) return err(std::string(kind.invalid_payload));
  json::object doc = data.get_object();
  // The payload is copied and then stripped, so ids chosen by the page never reach the store. The
  // assignments that follow replace any orgId or time stamps it carried.
  doc.erase("_id");
  doc.erase(kind.id_key);
  doc.erase("companyId");  // the company is the session's, never the page's
  doc["orgId"] = *org;
  doc["createdAt"] = store::now_iso();
  doc["updatedAt"] = store::now_iso();
  return store::insert_doc_named(app, kind.collection, *org, std::move(doc), kind.id_key);
}

Result<json::object> update_item(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                                 std::string_view id, const json::value& data) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto found = payroll::own_doc(app, kind.collection, *org, id);
  // A failed lookup and an empty one give the same error. This test precedes the payload check, so
  // a malformed patch for an unknown id reports not found.
  if (!found || !*found) return err(std::string(kind.not_found));
  if (!data.is_object()) return err(std::string(kind.invalid_patch));
  json::object patch = data.get_object();
  for (auto key : {"_id", "orgId", "companyId", "createdAt"}) patch.erase(key);
  // Set after the page's keys are copied, so a stamp sent by the page is overwritten.
  patch["updatedAt"] = store::now_iso();
  return store::update_org_doc(app, kind.collection, *org, id, patch);
}

Result<bool> delete_item(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                         std::string_view id) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto found = payroll::own_doc(app, kind.collection, *org, id);
  if (!found || !*found) return err(std::string(kind.not_found));
  return store::delete_org_doc(app, kind.collection, *org, id);
}

Result<json::value> get_item(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                             std::string_view id) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto found = payroll::own_doc(app, kind.collection, *org, id);
  // Unlike update and delete, a failed lookup keeps its own error here, and null is left to mean
  // that the company has no such record.
  if (!found) return std::move(found).take_error();
  if (!*found) return json::value(nullptr);
  return json::value(std::move(**found));
}

}  // namespace vk::projects
