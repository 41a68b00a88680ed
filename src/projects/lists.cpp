/*
 * Builds the task and project lists along one path: settle which company is asked for, view its
 * documents, drop those a predicate rejects, then sort. A Result carries the documents through
 * these steps, so a failed read skips the filtering and sorting and reaches the caller as the
 * error it was. The work pages build on list_recent as well, so a change to its order also changes
 * their rows.
 */
#include "projects/lists.hpp"

#include "payroll/org_docs.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"

namespace vk::projects {

using payroll::requested_org;
using payroll::session_org;

namespace {

// A missing member never matches. Neither does a value without an id text, because an empty
// optional is unequal to any string.
bool id_member_is(const json::value& doc, std::string_view key, std::string_view id) {
  const json::value* v = json::find(doc, key);
  return v && store::record_id_text(*v) == id;
}

template <class Pred>
Result<store::OrgDocs> kept_docs(const store::AppState& app, std::string_view collection, std::string_view org,
                                 Pred keep) {
  auto docs = store::view_org_docs(app, collection, org);
  if (docs) docs->keep_if(keep);
  return docs;
}

// Accepts every document, so the unfiltered lists can go through kept_docs too.
bool any(const json::value&) { return true; }

const store::SortKey kNewestCreated{"createdAt", store::KeyKind::Time, store::Direction::Descending};
// Due dates are compared as text, which equals date order for year-first, zero-padded values:
// "2024-01-05" sorts before "2024-01-12". Creation stamps above are compared as times.
const store::SortKey kEarliestDue{"dueDate", store::KeyKind::Text, store::Direction::Ascending};

// Takes the Result by value and hands it back, so it can wrap kept_docs directly; an error passes
// through unsorted.
Result<store::OrgDocs> newest_first(Result<store::OrgDocs> docs) {
  if (docs) docs->sort({kNewestCreated, std::nullopt});
  return docs;
}

}  // namespace

// Sorts a plain array in place with the same key as the lists, so both orders stay in step.
void sort_docs_by_created_time_desc(json::array& docs) { store::sort_docs(docs, {kNewestCreated, std::nullopt}); }

void sort_docs_by_due_date_asc(json::array& docs) { store::sort_docs(docs, {kEarliestDue, std::nullopt}); }

Result<store::OrgDocs> list_recent(const store::AppState& app, const auth::SessionState& session,
                                   const ItemKind& kind, std::uint64_t limit) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto docs = newest_first(kept_docs(app, kind.collection, *org, any));
  // The cut must follow the sort. With records created on days 1, 3 and 2 and a limit of 2, days 3
  // and 2 remain; cutting first would keep whichever happened to be stored first.
  if (docs) docs->keep_first(static_cast<std::size_t>(limit));
  return docs;
}

Result<store::OrgDocs> list_by_org(const store::AppState& app, const auth::SessionState& session,
                                   const ItemKind& kind, std::string_view org_id) {
  // The company id comes from the caller here, so requested_org checks it against the session
  // before any document is read.
  auto org = requested_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  return newest_first(kept_docs(app, kind.collection, *org, any));
}

Result<store::OrgDocs> list_by_status(const store::AppState& app, const auth::SessionState& session,
                                      const ItemKind& kind, std::string_view org_id, std::string_view status) {
  auto org = requested_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  return newest_first(kept_docs(app, kind.collection, *org,
                                [&](const json::value& d) { return store::member_text_equals(d, "status", status); }));
}

Result<store::OrgDocs> list_tasks_by_project(const store::AppState& app, const auth::SessionState& session,
                                             std::string_view project_id) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  return newest_first(kept_docs(app, kTask.collection, *org,
                                [&](const json::value& d) { return id_member_is(d, "projectId", project_id); }));
}

Result<store::OrgDocs> list_tasks_by_assignee(const store::AppState& app, const auth::SessionState& session,
                                              std::string_view user_id) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto docs = kept_docs(app, kTask.collection, *org,
                        [&](const json::value& d) { return id_member_is(d, "assignedTo", user_id); });
  // Sorted directly by due date, since newest_first would impose the creation order of the other
  // lists.
  if (docs) docs->sort({kEarliestDue, std::nullopt});
  return docs;
}

}  // namespace vk::projects
