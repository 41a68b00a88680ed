#include "payroll/leave.hpp"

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
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto doc = object_without(data, {"companyId"}, "Invalid leave request payload");
  if (!doc) return doc;
  (*doc)["createdAt"] = store::now_iso();
  (*doc)["updatedAt"] = store::now_iso();
  if (!doc->contains("submittedDate")) (*doc)["submittedDate"] = store::now_iso();
  if (!doc->contains("requestId")) (*doc)["requestId"] = store::new_object_id();
  return store::insert_doc(app, kRequests, *org, std::move(doc).value());
}

Result<json::object> update_leave_request(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view id, const json::value& data) {
  // Approving or rejecting is for someone other than the person on leave.
  const json::value* status = data.is_object() ? data.get_object().if_contains("status") : nullptr;
  if (status && status->is_string() && (status->get_string() == "Approved" || status->get_string() == "Rejected")) {
    auto ctx = auth::require_session(app, session);
    if (!ctx) return std::move(ctx).take_error();
    auto stored = own_doc(app, kRequests, ctx->companyId, id);
    if (stored && *stored && !ctx->account.id.empty() && employee_is(json::value(**stored), ctx->account.id))
      return err(kOwnRequest);
  }
  return update_record(app, session, kKind, id, data);
}

Result<bool> delete_leave_request(const store::AppState& app, const auth::SessionState& session,
                                  std::string_view id) {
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
