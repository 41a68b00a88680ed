#include "users/service.hpp"

#include "audit/trail.hpp"
#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "auth/user_doc.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/filters.hpp"
#include "users/members.hpp"

namespace vk::users {

namespace {

json::array module_array(const std::vector<std::string>& modules) {
  json::array out;
  for (const auto& m : modules) out.emplace_back(m);
  return out;
}

// Sets allowedModules inside the object under the key (a new object when none).
void set_rights(json::object& holder, std::string_view key, const json::array& modules) {
  json::value& v = holder[key];
  if (!v.is_object()) v = json::object();
  v.get_object()["allowedModules"] = modules;
}

struct Target {
  json::array users;
  std::size_t index = 0;
  json::value& doc() { return users[index]; }
};

// The users collection and its first document of the user id.
Result<Target> find_target(const store::AppState& app, std::string_view user_id) {
  auto users = store::read_docs(app, "users");
  if (!users) return std::move(users).take_error();
  for (std::size_t i = 0; i < users->size(); ++i)
    if (auth::user_doc_matches((*users)[i], user_id)) return Target{std::move(*users), i};
  return err("User not found");
}

void set_copy(Target& t, const json::array& modules) {
  if (t.doc().is_object()) {
    set_rights(t.doc().get_object(), "public_metadata", modules);
    set_rights(t.doc().get_object(), "publicMetadata", modules);
  }
}

// The rights the user document held before the change, for the trail.
json::value rights_before(Target& t) {
  for (auto key : {"publicMetadata", "public_metadata", "metadata"}) {
    const json::value* holder = json::find(t.doc(), key);
    if (const json::value* m = holder ? json::find(*holder, "allowedModules") : nullptr) return *m;
  }
  return nullptr;
}

// The trail entry of a change of rights, into the change's intent.
Status put_rights_entry(store::Intent& intent, const auth::SessionContext& owner, Target& t, std::string_view user_id,
                        const json::array& modules) {
  return audit::put_trail_entry(intent, owner,
                                {"Module permissions changed", "member", std::string(user_id),
                                 json::object{{"allowedModules", rights_before(t)}},
                                 json::object{{"allowedModules", modules}},
                                 {std::string(user_id), audit::person_name(t.doc())}});
}

// Whether the account may take rights from the owner of the organisation: it
// is linked to that organisation, or to none. A users entry alone does not
// say so, since an owner can write the users collection of their own
// organisation directly.
bool account_open_to(const auth::OfflineUser& account, std::string_view org_id) {
  auto linked = auth::linked_company(account);
  return !linked || *linked == org_id;
}

constexpr const char* kOtherOrg = "Cannot update modules for user in another organization";

}  // namespace

Result<ApiResponse> users_get_members(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto members = list_members(app, ctx->companyId);
  if (!members) return std::move(members).take_error();
  return ApiResponse::ok(*members);
}

Result<ApiResponse> admin_update_user_modules(const store::AppState& app, const auth::SessionState& session,
                                              const bridge::UpdateUserModulesInput& input) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  auto target = find_target(app, input.userId);
  if (!target) return std::move(target).take_error();
  if (!auth::user_doc_in_org(target->doc(), owner->companyId)) return err(kOtherOrg);
  json::array modules = module_array(input.allowedModules);
  auto accounts = auth::load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();
  // Both copies of the rights and the trail's entry land together.
  store::Intent intent;
  if (auto t = put_rights_entry(intent, *owner, *target, input.userId, modules); !t) return std::move(t).take_error();
  set_copy(*target, modules);
  intent.replace("users", std::move(target->users));
  if (auth::OfflineUser* a = auth::find_account_by_id(*accounts, input.userId)) {
    if (!account_open_to(*a, owner->companyId)) return err(kOtherOrg);
    if (a->metadata.is_null()) a->metadata = json::object();
    if (a->metadata.is_object()) a->metadata.get_object()["allowedModules"] = modules;
    auth::stage_offline_users(intent, *accounts);
  }
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok_null();
}

Result<ApiResponse> users_update_allowed_modules(const store::AppState& app, const auth::SessionState& session,
                                                 const bridge::UpdateUserAllowedModulesInput& input) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  auto target = find_target(app, input.userId);
  if (!target) return std::move(target).take_error();
  if (!auth::user_doc_in_org(target->doc(), owner->companyId)) return ApiResponse::fail(kOtherOrg);
  json::array modules = module_array(store::clean_module_list(input.allowedModules));
  store::Intent intent;
  if (auto t = put_rights_entry(intent, *owner, *target, input.userId, modules); !t) return std::move(t).take_error();
  set_copy(*target, modules);
  intent.replace("users", std::move(target->users));
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok_null();
}

}  // namespace vk::users
