#include "payroll/leave.hpp"

#include "accounting/org.hpp"
#include "audit/trail.hpp"
#include "payroll/org_docs.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::payroll {

namespace {

constexpr std::string_view kRequests = "leave_requests";
const RecordKind kKind{kRequests, "Leave request not found"};
constexpr const char* kOwnRequest = "You cannot decide your own leave request";
constexpr const char* kFiledRequest = "You cannot decide a leave request you filed";
constexpr const char* kOwnDecided = "A decided leave request cannot be deleted by the person it is for";


bool is_decision(const json::value* status) {
  return status && status->is_string() && (status->get_string() == "Approved" || status->get_string() == "Rejected");
}

bool filed_by(const json::object& request, std::string_view account) {
  const json::value* by = request.if_contains("filedBy");
  return by && store::record_id_text(*by) == account;
}

Result<accounting::OrgSession> acting_org(const store::AppState& app, const auth::SessionState& session) {
  return accounting::session_org(app, session, std::nullopt, kForbidden);
}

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
  (*doc)["createdAt"] = store::now_iso();
  (*doc)["updatedAt"] = store::now_iso();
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
  if (!stored || !*stored) return err(std::string(kKind.not_found));
  auto patch = object_without(data, {"companyId", "filedBy", "decidedBy", "decidedAt"}, kInvalidUpdate);
  if (!patch) return patch;
  // Approving or rejecting is for someone other than the person on leave
  // and other than the person who filed the request.
  const bool deciding = is_decision(patch->if_contains("status"));
  if (deciding && !me.empty()) {
    if (employee_is(json::value(**stored), me)) return err(kOwnRequest);
    if (filed_by(**stored, me)) return err(kFiledRequest);
  }
  const json::value* was = (*stored)->if_contains("status");
  const bool decided_now = deciding && !(was && *was == patch->at("status"));
  auto updated = update_record(app, session, kKind, id, json::value(std::move(*patch)),
                               [&](const json::object&, json::object& p) {
                                 if (!decided_now) return;
                                 p["decidedBy"] = me;
                                 p["decidedAt"] = p.at("updatedAt");
                               });
  if (updated && decided_now) {
    const auto* status = json::find_string(*updated, "status");
    const bool approved = status && *status == "Approved";
    json::object after{{"status", updated->at("status")}};
    for (auto key : {"employeeId", "leaveType", "startDate", "endDate", "days"})
      if (const json::value* v = updated->if_contains(key)) after[key] = *v;
    audit::record_trail_entry(app, acting->ctx, {approved ? "Leave approved" : "Leave rejected", "leave request",
                                                 std::string(id), json::object{{"status", was ? *was : nullptr}},
                                                 std::move(after)});
  }
  return updated;
}

Result<bool> delete_leave_request(const store::AppState& app, const auth::SessionState& session,
                                  std::string_view id) {
  // A decision stands against the person it is about: they cannot make it
  // vanish by deleting the request.
  auto acting = acting_org(app, session);
  if (!acting) return std::move(acting).take_error();
  auto stored = own_doc(app, kRequests, acting->org, id);
  if (!stored) return std::move(stored).take_error();
  const std::string& me = acting->ctx.account.id;
  if (*stored && !me.empty() && employee_is(json::value(**stored), me) && is_decision((*stored)->if_contains("status")))
    return err(kOwnDecided);
  return delete_record(app, session, kKind, id);
}

Result<store::OrgDocs> list_leave_requests_by_org(const store::AppState& app, const auth::SessionState& session,
                                               std::string_view org_id) {
  auto org = requested_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  return sorted_requests(app, *org, any);
}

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
  if (docs) docs->keep_first(static_cast<std::size_t>(limit));
  return docs;
}

}  // namespace vk::payroll
