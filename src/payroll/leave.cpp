/*
 * Keeps leave requests and guards who may decide them. A request is created as pending, and an
 * update that gives it a new status of Approved or Rejected decides it, while one that moves
 * decided leave sends it back to pending. The update and delete paths load the stored request
 * first, since their rules and the audit entry both need its earlier state, then hand the write to
 * the shared record functions. Decisions, reopenings and deletions are written to the trail only
 * after the write succeeded. The lists share one filter and sort, latest submission first.
 */
#include "payroll/leave.hpp"

#include "accounting/org.hpp"
#include "audit/trail.hpp"
#include "auth/guards.hpp"
#include "core/unicode.hpp"
#include "payroll/members.hpp"
#include "payroll/org_docs.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::payroll {

namespace {

constexpr std::string_view kRequests = "leave_requests";
// Ties the collection to its not-found text, so reading, updating and deleting through the shared
// record functions refuse alike.
const RecordKind kKind{kRequests, "Leave request not found"};
constexpr const char* kOwnRequest = "You cannot decide your own leave request";
constexpr const char* kFiledRequest = "You cannot decide a leave request you filed";
constexpr const char* kOwnDecided = "A decided leave request cannot be deleted by the person it is for";
constexpr const char* kBadStatus = "A leave request's status is Pending, Approved or Rejected";
constexpr const char* kPending = "Pending";

// The status in its one spelling, whatever letter case or blanks it came
// with; none for any other value.
std::optional<std::string> leave_status(const json::value* status) {
  // " approved " gives "Approved", while "Cancelled" or a number gives none. An update refuses
  // none when it comes from the caller; on a stored request it merely counts as undecided.
  if (!status || !status->is_string()) return std::nullopt;
  const std::string word = unicode::ascii_lower(unicode::trim(std::string_view(status->get_string())));
  for (const char* known : {"Pending", "Approved", "Rejected"})
    if (word == unicode::ascii_lower(known)) return std::string(known);
  return std::nullopt;
}

// Expects the spelling leave_status returns, so a raw status has to go through that first.
bool is_decision(const std::optional<std::string>& status) {
  return status && (*status == "Approved" || *status == "Rejected");
}

// A request without filedBy counts as filed by nobody, so the filer rule does not hold anyone back
// from it.
bool filed_by(const json::object& request, std::string_view account) {
  const json::value* by = request.if_contains("filedBy");
  return by && store::record_id_text(*by) == account;
}

// Whether the patch moves the leave: its dates or its number of days.
bool moves_leave(const json::object& stored, const json::object& patch) {
  // A key the patch repeats unchanged is no move: with 3 days stored, sending days 3 gives false
  // and days 4 gives true. A key the stored request lacks counts as moved.
  for (auto key : {"startDate", "endDate", "days"}) {
    const json::value* now = patch.if_contains(key);
    if (!now) continue;
    const json::value* was = stored.if_contains(key);
    if (!was || *was != *now) return true;
  }
  return false;
}

// The figures the trail keeps of a request.
json::object leave_figures(const json::object& request) {
  // Fields the request lacks are left out, not written as null.
  json::object f;
  for (auto key : {"status", "employeeId", "leaveType", "startDate", "endDate", "days"})
    if (const json::value* v = request.if_contains(key)) f[key] = *v;
  return f;
}

// Gives the account along with the organisation, which the rules on filing and deciding need; the
// lists below need the organisation alone.
Result<accounting::OrgSession> acting_org(const store::AppState& app, const auth::SessionState& session) {
  return accounting::session_org(app, session, std::nullopt, kForbidden);
}

// Filters before sorting, so only the kept requests are put in order.
template <class Pred>
Result<store::OrgDocs> sorted_requests(const store::AppState& app, std::string_view org, Pred keep) {
  auto docs = store::view_org_docs(app, kRequests, org);
  if (docs) docs->keep_if(keep).sort("submittedDate", store::KeyKind::Time, store::Direction::Descending);
  return docs;
}

bool any(const json::value&) { return true; }

}  // namespace

Result<json::value> get_leave_request(const store::AppState& app, const auth::SessionState& session,
                                      std::string_view id) {
  return get_record(app, session, kKind, id);
}

Result<json::object> create_leave_request(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& data) {
  auto acting = acting_org(app, session);
  if (!acting) return std::move(acting).take_error();
  const std::string* org = &acting->org;
  // Who filed and who decided are the back end's to write.
  auto doc = object_without(data, {"companyId", "filedBy", "decidedBy", "decidedAt"}, "Invalid leave request payload");
  if (!doc) return doc;
  (*doc)["filedBy"] = acting->ctx.account.id;
  // A request is asked for, never filed decided: only an update decides it.
  (*doc)["status"] = kPending;
  (*doc)["createdAt"] = store::now_iso();
  (*doc)["updatedAt"] = store::now_iso();
  // Filled in only when absent, as the caller may date a request; the lists sort by this field. A
  // key sent as null counts as present.
  if (!doc->contains("submittedDate")) (*doc)["submittedDate"] = store::now_iso();
  if (!doc->contains("requestId")) (*doc)["requestId"] = store::new_object_id();
  return store::insert_doc(app, kRequests, *org, std::move(doc).value());
}

Result<json::object> update_leave_request(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view id, const json::value& data) {
  auto acting = acting_org(app, session);
  if (!acting) return std::move(acting).take_error();
  const std::string& me = acting->ctx.account.id;
  auto stored = own_doc(app, kRequests, acting->org, id);
  if (!stored) return std::move(stored).take_error();
  if (!*stored) return err(std::string(kKind.not_found));
  // Refers into `stored`, which must outlive the update because the trail entry reads the earlier
  // figures from here.
  const json::object& before = **stored;
  auto patch = object_without(data, {"companyId", "filedBy", "decidedBy", "decidedAt"}, kInvalidUpdate);
  if (!patch) return patch;

  // Both sides are compared in the one spelling, so sending "approved" for a request stored as
  // "Approved" is not a new decision.
  const std::optional<std::string> was = leave_status(before.if_contains("status"));
  std::optional<std::string> asked;
  if (const json::value* status = patch->if_contains("status")) {
    asked = leave_status(status);
    if (!asked) return err(kBadStatus);
    (*patch)["status"] = *asked;
  }
  const bool moved = moves_leave(before, *patch);
  // A decision is a new status of Approved or Rejected: it is for someone
  // other than the person on leave, and other than the person who filed the
  // request unless that is the organisation's owner (who enters the leave
  // of a staff of their own).
  const bool decides = is_decision(asked) && asked != was;
  // Leave that moves after its decision is asked for anew, whatever status
  // the patch repeats.
  const bool reopened = !decides && is_decision(was) && moved;
  if (decides) {
    // The request as it would read after the patch. Checking both states stops callers from
    // deciding their own leave by changing its employee in the same patch, in either direction.
    json::object after = before;
    for (const auto& kv : *patch) after[kv.key()] = kv.value();
    if (employee_is(json::value(before), me) || employee_is(json::value(after), me)) return err(kOwnRequest);
    if (filed_by(before, me)) {
      // Ownership is looked up only for a caller who filed the request; a failed lookup refuses
      // the update.
      auto owner = auth::is_org_owner(acting->ctx.account, app, acting->org);
      if (!owner) return std::move(owner).take_error();
      if (!*owner) return err(kFiledRequest);
    }
  }
  // Replaces any status the patch carried, and must come before the patch is moved into the update
  // below.
  if (reopened) (*patch)["status"] = kPending;
  // The callback adds the decision fields to the patch itself, since object_without was asked to
  // leave out the caller's own.
  auto updated = update_record(app, session, kKind, id, json::value(std::move(*patch)),
                               [&](const json::object&, json::object& p) {
                                 if (decides) {
                                   p["decidedBy"] = me;
                                   // Relies on update_record having put updatedAt in the patch
                                   // before this runs; the two times are then the same.
                                   p["decidedAt"] = p.at("updatedAt");
                                 } else if (reopened) {
                                   // Written as null so that the earlier decision does not linger
                                   // on the reopened request.
                                   p["decidedBy"] = nullptr;
                                   p["decidedAt"] = nullptr;
                                 }
                               });
  if (updated && (decides || reopened)) {
    // `reopened` is tested first because `asked` may be empty then; when the update decides, it is
    // set.
    const std::string_view action = reopened                 ? "Leave returned to pending"
                                    : *asked == "Approved" ? "Leave approved"
                                                           : "Leave rejected";
    audit::record_trail_entry(app, acting->ctx,
                              {action, "leave request", std::string(id), json::value(leave_figures(before)),
                               json::value(leave_figures(*updated)), employee_subject(app, acting->org, *updated)});
  }
  return updated;
}

Result<bool> delete_leave_request(const store::AppState& app, const auth::SessionState& session,
                                  std::string_view id) {
  // A decision stands against the person it is about: they cannot make it
  // vanish by deleting the request.
  auto acting = acting_org(app, session);
  if (!acting) return std::move(acting).take_error();
  // Read before the delete, as the trail entry needs the figures once the request is gone.
  auto stored = own_doc(app, kRequests, acting->org, id);
  if (!stored) return std::move(stored).take_error();
  const std::string& me = acting->ctx.account.id;
  // Only the person on leave is held back, and only after a decision; they may still delete a
  // pending request. An empty account id matches nobody here.
  if (*stored && !me.empty() && employee_is(json::value(**stored), me) &&
      is_decision(leave_status((*stored)->if_contains("status"))))
    return err(kOwnDecided);
  auto removed = delete_record(app, session, kKind, id);
  // Nothing goes to the trail unless a request was found and its removal reported true.
  if (removed && *removed && *stored)
    audit::record_trail_entry(app, acting->ctx,
                              {"Leave request deleted", "leave request", std::string(id),
                               json::value(leave_figures(**stored)), nullptr,
                               employee_subject(app, acting->org, **stored)});
  return removed;
}

Result<store::OrgDocs> list_leave_requests_by_org(const store::AppState& app, const auth::SessionState& session,
                                               std::string_view org_id) {
  auto org = requested_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  return sorted_requests(app, *org, any);
}

// The status is compared as given and does not pass through leave_status.
Result<store::OrgDocs> list_leave_requests_by_status(const store::AppState& app, const auth::SessionState& session,
                                                  std::string_view org_id, std::string_view status) {
  auto org = requested_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  return sorted_requests(app, *org,
                         [&](const json::value& d) { return store::member_text_equals(d, "status", status); });
}

Result<store::OrgDocs> list_leave_requests_by_employee(const store::AppState& app, const auth::SessionState& session,
                                                    std::string_view employee_id) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  return sorted_requests(app, *org, [&](const json::value& d) { return employee_is(d, employee_id); });
}

Result<store::OrgDocs> list_leave_requests_recent(const store::AppState& app, const auth::SessionState& session,
                                               std::uint64_t limit) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto docs = sorted_requests(app, *org, any);
  // Cutting after the sort is what makes these the latest submitted requests.
  if (docs) docs->keep_first(static_cast<std::size_t>(limit));
  return docs;
}

}  // namespace vk::payroll
