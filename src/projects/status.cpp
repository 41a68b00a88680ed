/*
 * Changes and reads that span several documents. A status migration gathers its changed copies in
 * one intent and commits them together, adding a member reads a project's list and writes it back
 * as a patch, and the member list reduces user documents to three text fields. Each entry point
 * resolves the session's company first and works within it.
 */
#include "projects/status.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "auth/text.hpp"
#include "auth/user_names.hpp"
#include "doc_writes/writes.hpp"
#include "payroll/org_docs.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/intent.hpp"
#include "store/time.hpp"

namespace vk::projects {

using payroll::session_org;

namespace {

// The order of the keys is the order of preference; a later key is tried only when the earlier
// ones are absent.
const json::value* first_present(const json::value& v, std::initializer_list<std::string_view> keys) {
  for (auto k : keys)
    if (const json::value* found = json::find(v, k)) return found;
  return nullptr;
}

std::optional<std::string> text_value(const json::value* v) {
  if (v && v->is_string()) return std::string(v->get_string());
  return std::nullopt;
}

}  // namespace

Result<json::object> migrate_statuses(const store::AppState& app, const auth::SessionState& session,
                                      std::string_view collection, const bridge::StatusMigrationInput& input) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  store::Intent intent;
  std::uint64_t modified = 0;
  {
    // The shared documents are held just for this block and are released before the commit below.
    auto docs = store::read_docs_shared(app, collection);
    if (!docs) return std::move(docs).take_error();
    std::vector<std::pair<std::size_t, json::value>> changed;
    // The index counts through the whole collection, other companies' documents included, because
    // put_all_at receives positions in that same array. Numbering only the matches would address
    // the wrong documents.
    for (std::size_t i = 0; i < (*docs)->size(); ++i) {
      const json::value& d = (**docs)[i];
      if (!d.is_object() || !store::doc_in_org(d, *org) || !store::member_text_equals(d, "status", input.fromStatus))
        continue;
      json::value doc(d, boost::json::storage_ptr());  // out of the cache's arena
      doc.get_object()["status"] = input.toStatus;
      doc.get_object()["updatedAt"] = store::now_iso();
      changed.emplace_back(i, std::move(doc));
      ++modified;
    }
    doc_writes::put_all_at(app, intent, collection, **docs, std::move(changed));
  }
  // With no match there is nothing to write, so the commit is skipped and the reply is a count of
  // 0.
  if (modified > 0)
    if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return json::object{{"modified", modified}};
}

Result<json::object> add_project_member(const store::AppState& app, const auth::SessionState& session,
                                        const bridge::AddMemberToProjectInput& input) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto project = store::get_org_doc(app, "projects", *org, input.projectId);
  if (!project) return err("Project not found");
  json::array members;
  // A project without a members array starts from an empty one.
  if (const json::value* m = json::find(*project, "members"); m && m->is_array()) members = m->get_array();
  bool present = false;
  // Members are compared by id text, so adding the same user twice leaves one entry. The patch is
  // still written then, which renews updatedAt.
  for (const auto& m : members) present = present || store::record_id_text(m) == input.userId;
  if (!present) members.push_back(json::value(input.userId));
  json::object patch{{"members", std::move(members)}, {"updatedAt", store::now_iso()}};
  return store::update_org_doc(app, "projects", *org, input.projectId, patch);
}

json::object task_member_from_user(const json::value& user) {
  std::optional<std::string> id;
  // If `id` is present but yields no id text, clerkId is not tried; the fallback is `_id`.
  if (const json::value* v = first_present(user, {"id", "clerkId"})) id = store::record_id_text(*v);
  if (!id)
    if (const json::value* v = json::find(user, "_id")) id = store::record_id_text(*v);
  std::string email = text_value(first_present(user, {"email", "email_address"})).value_or("");
  // The name falls back to the email, then to the id, then to empty text. A user with nothing but
  // `_id` "u1" and no name found becomes id "u1", email "" and name "u1".
  std::string name = auth::users_doc_name(user).value_or(email.empty() ? id.value_or("") : email);
  return json::object{{"id", id.value_or("")}, {"email", email}, {"name", name}};
}

Result<json::array> list_task_members(const store::AppState& app, const auth::SessionState& session) {
  auto org = session_org(app, session);
  if (!org) return std::move(org).take_error();
  auto users = store::list_org_docs(app, "users", *org);
  if (!users) return std::move(users).take_error();
  json::array members;
  for (const auto& u : *users) members.push_back(task_member_from_user(u));
  return members;
}

}  // namespace vk::projects
