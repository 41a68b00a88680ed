/*
 * Reads and saves the columns of an organisation's work board. Reading lays the stored column
 * lists over built-in defaults, so an organisation that never saved still gets a full board.
 * Saving is kept to the owner, inserts a document the first time and updates it afterwards. Both
 * use the first document the store lists for the organisation.
 */
#include "projects/board.hpp"

#include "accounting/org.hpp"
#include "payroll/org_docs.hpp"
#include "store/docs.hpp"
#include "store/time.hpp"

namespace vk::projects {

using payroll::session_org;

namespace {

constexpr std::string_view kBoards = "work_board_config";

// Several columns can share a category while their ids differ: "completed" and "cancelled" are
// both "done".
json::object column(const char* id, const char* label, const char* color, const char* category) {
  return json::object{{"id", id}, {"label", label}, {"color", color}, {"category", category}};
}

}  // namespace

// Builds a new object on each call, so the caller may overwrite its keys freely.
json::object default_work_board() {
  return json::object{
      {"taskColumns", json::array{column("todo", "To do", "#64748b", "backlog"),
                                  column("in_progress", "In progress", "#f59e0b", "active"),
                                  column("review", "Review", "#8b5cf6", "active"),
                                  column("done", "Done", "#0AA775", "done")}},
      {"projectColumns", json::array{column("planning", "Planning", "#64748b", "backlog"),
                                     column("active", "Active", "#3b82f6", "active"),
                                     column("on_hold", "On hold", "#f59e0b", "active"),
                                     column("completed", "Completed", "#0AA775", "done"),
                                     column("cancelled", "Cancelled", "#ef4444", "done")}}};
}

Result<json::object> get_work_board_config(const store::AppState& app, const auth::SessionState& session) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto docs = store::list_org_docs(app, kBoards, *org);
  if (!docs) return std::move(docs).take_error();
  json::object board = default_work_board();
  if (docs->empty()) return board;
  const json::value& stored = docs->front();
  // A stored list replaces the default one whole, with no merging by column: a document holding
  // just two task columns yields those two and the five default project columns.
  for (auto key : {"taskColumns", "projectColumns"})
    if (const json::value* v = json::find(stored, key)) board[key] = *v;
  return board;
}

Result<json::object> save_work_board_config(const store::AppState& app, const auth::SessionState& session,
                                            const json::value& data) {
  // The board's columns hold for the whole organisation: the owner's to change.
  auto owned = accounting::accounting_owner_org(app, session, std::nullopt);
  if (!owned) return std::move(owned).take_error();
  const std::string& org = owned->org;
  if (!data.is_object()) return err("Invalid board config");
  json::object copy = data.get_object();
  // The page cannot choose the document's id, organisation or creation time; the organisation
  // comes from the owner check above.
  for (auto key : {"_id", "createdAt", "orgId", "companyId"}) copy.erase(key);
  // Set after the copy, so a time sent by the page is overwritten.
  copy["updatedAt"] = store::now_iso();
  auto docs = store::list_org_docs(app, kBoards, org);
  if (!docs) return std::move(docs).take_error();
  if (docs->empty()) return store::insert_doc(app, kBoards, org, std::move(copy));
  auto id = store::doc_id(docs->front());
  // The update addresses the document by its id, so one without an id cannot be saved over.
  if (!id) return err("Document not found");
  return store::update_org_doc(app, kBoards, org, *id, copy);
}

}  // namespace vk::projects
