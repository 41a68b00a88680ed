/*
 * Turns a company's `users` documents into the short member form that the HR lists and the audit
 * trail use. hr_member_from_user reads one document, trying several key spellings, and both
 * list_hr_members and hr_member_name go through it, so a list and a single lookup agree on a name.
 * When no document helps, each falls back to account data: the list to the signed-in account, the
 * lookup to an account linked to the same company.
 */
#include "payroll/members.hpp"

#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "auth/session.hpp"
#include "auth/text.hpp"
#include "auth/user_names.hpp"
#include "store/docs.hpp"

namespace vk::payroll {

namespace {

// The value of the first of two keys that the object has.
const json::value* first_present(const json::value& v, std::string_view a, std::string_view b) {
  // Presence decides, not content: with {"id": null, "clerkId": "u1"} the null is returned and
  // "u1" is not looked at.
  if (const json::value* found = json::find(v, a)) return found;
  return json::find(v, b);
}

std::optional<std::string> text_value(const json::value* v) {
  if (v && v->is_string()) return std::string(v->get_string());
  return std::nullopt;
}

std::optional<std::string> department_of(const json::value* metadata) {
  if (!metadata || !metadata->is_object()) return std::nullopt;
  return text_value(first_present(*metadata, "dep", "department"));
}

HrMember signed_in_member(const auth::OfflineUser& account) {
  // Role and department start as none and are filled only when the account's metadata is an
  // object.
  HrMember m{account.id, account.email, auth::joined_name(account.firstName, account.lastName),
             std::nullopt, std::nullopt};
  if (m.name.empty()) m.name = m.email;
  if (account.metadata.is_object()) {
    m.role = text_value(json::find(account.metadata, "role"));
    m.department = department_of(&account.metadata);
  }
  return m;
}

}  // namespace

HrMember hr_member_from_user(const json::value& user) {
  HrMember m;
  if (auto id = text_value(first_present(user, "id", "clerkId"))) m.id = *id;
  else if (const json::value* raw = json::find(user, "_id")) m.id = store::record_id_text(*raw).value_or("");
  m.email = text_value(first_present(user, "email", "email_address")).value_or("");
  const json::value* metadata = first_present(user, "metadata", "public_metadata");
  if (metadata && !metadata->is_object()) metadata = nullptr;
  // Needs m.id and m.email filled first: a user without a name shows the email, and one without an
  // email too shows the id.
  m.name = auth::users_doc_name(user).value_or(m.email.empty() ? m.id : m.email);
  const json::value* role = json::find(user, "role");
  // Metadata is asked only when the document has no `role` key; a `role` that is not text gives
  // none rather than the one in metadata.
  if (!role && metadata) role = json::find(*metadata, "role");
  m.role = text_value(role);
  m.department = department_of(metadata);
  return m;
}

std::string hr_members_text(const std::vector<HrMember>& members) {
  json::Writer w;
  w.begin_array();
  for (const auto& m : members) {
    w.begin_object().key("id").string(m.id).key("email").string(m.email).key("name").string(m.name);
    if (m.role) w.key("role").string(*m.role);
    if (m.department) w.key("department").string(*m.department);
    w.end_object();
  }
  w.end_array();
  return w.take();
}

std::optional<std::string> hr_member_name(const store::AppState& app, std::string_view org, std::string_view id) {
  if (id.empty()) return std::nullopt;
  auto users = store::list_org_docs(app, "users", org);
  if (!users) return std::nullopt;
  for (const auto& u : *users) {
    HrMember m = hr_member_from_user(u);
    // Compares the id as hr_member_from_user reads it, so a user known only by `_id` is found too.
    // The name may then be the email or the id itself.
    if (m.id == id && !m.name.empty()) return m.name;
  }
  // A member of the company with no users entry yet: the account's own name.
  auto accounts = auth::load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::nullopt;
  const auth::OfflineUser* a = auth::find_account_by_id(*accounts, id);
  // An account linked to another company, or to none, is refused, so its name does not show up in
  // this company's records.
  if (!a || auth::linked_company(*a) != std::optional<std::string>(std::string(org))) return std::nullopt;
  std::string name = auth::joined_name(a->firstName, a->lastName);
  if (name.empty()) return std::nullopt;
  return name;
}

audit::TrailSubject employee_subject(const store::AppState& app, std::string_view org, const json::object& record) {
  audit::TrailSubject s;
  if (const json::value* id = record.if_contains("employeeId")) s.id = store::record_id_text(*id).value_or(std::string());
  if (const auto* name = json::find_string(record, "employeeName"); name && !name->empty()) s.name = std::string(*name);
  // The users are read only when the record carries no name. An empty id finds no member, so both
  // id and name then stay empty.
  if (s.name.empty()) s.name = hr_member_name(app, org, s.id).value_or(s.id);
  return s;
}

Result<std::vector<HrMember>> list_hr_members(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto users = store::list_org_docs(app, "users", ctx->companyId);
  if (!users) return std::move(users).take_error();
  std::vector<HrMember> members;
  for (const auto& u : *users) members.push_back(hr_member_from_user(u));
  if (members.empty())
    if (auto account = auth::session_user(app, session)) members.push_back(signed_in_member(*account));
  return members;
}

}  // namespace vk::payroll
