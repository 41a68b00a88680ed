/*
 * Each public function first resolves the session, then works on the user_requests collection
 * under the session's company id and wraps the outcome in an envelope. Reading, changing or
 * deleting one request goes through own_request, so an unknown id and a foreign one get the same
 * answer. Lists are filtered and then sorted newest first, and a collection that cannot be read
 * gives an empty list, not a failure.
 */
#include "user_requests/service.hpp"

#include "auth/guards.hpp"
#include "core/unicode.hpp"
#include "json/copy_kept.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"
#include "user_requests/sort.hpp"

namespace vk::user_requests {

namespace {

constexpr const char* kCollection = "user_requests";
constexpr const char* kNotFound = "User request not found";

// The caller's request by id, or none (unknown, unreadable, another organisation's).
std::optional<json::object> own_request(const store::AppState& app, const auth::SessionContext& ctx,
                                        std::string_view id) {
  auto doc = store::get_org_doc(app, kCollection, ctx.companyId, id);
  if (!doc) return std::nullopt;
  return std::move(*doc);
}

ApiResponse sorted(json::array docs) {
  sort_docs_by_created_at_desc(docs);
  return ApiResponse::ok(docs);
}

json::array org_docs(const store::AppState& app, std::string_view org_id) {
  auto docs = store::list_org_docs(app, kCollection, org_id);
  return docs ? std::move(*docs) : json::array();
}

bool sets_completed(const json::object& patch) {
  // The length test means only nine-byte texts are lower-cased: "COMPLETED" passes, "completed "
  // with its ten bytes does not. A completedAt key with any value, even null, prevents the stamp.
  const json::value* s = patch.if_contains("status");
  return s && s->is_string() && s->get_string().size() == 9 &&
         unicode::ascii_lower(s->get_string()) == "completed" && !patch.contains("completedAt");
}

}  // namespace

// Declares ctx in the calling function and may return from it, so it expands to several statements
// and cannot sit under an unbraced if. It relies on parameters named app and session.
#define VK_SESSION_OR_FAIL(ctx)                                         \
  auto ctx = auth::require_session(app, session);                       \
  if (!ctx) return ApiResponse::fail(ctx.error());

ApiResponse create_user_request(const store::AppState& app, const auth::SessionState& session, const json::value& data) {
  VK_SESSION_OR_FAIL(ctx)
  if (!data.is_object()) return ApiResponse::fail("Invalid user request payload");
  json::object doc = data.get_object();
  // These caller-supplied keys are dropped, while orgId and createdAt need no erasing because the
  // assignments below overwrite them.
  for (const char* key : {"_id", "requestId", "companyId"}) doc.erase(key);
  doc["orgId"] = ctx->companyId;
  doc["createdAt"] = store::now_iso();
  auto stored = store::insert_doc(app, kCollection, ctx->companyId, std::move(doc));
  if (!stored) return ApiResponse::fail(stored.error());
  return ApiResponse::ok(*stored);
}

ApiResponse get_user_request(const store::AppState& app, const auth::SessionState& session, std::string_view request_id) {
  VK_SESSION_OR_FAIL(ctx)
  auto doc = own_request(app, *ctx, request_id);
  // Absence is a success with null data here; update and delete fail with kNotFound in the same
  // case.
  return doc ? ApiResponse::ok(*doc) : ApiResponse::ok_null();
}

ApiResponse update_user_request(const store::AppState& app, const auth::SessionState& session,
                                std::string_view request_id, const json::value& patch) {
  VK_SESSION_OR_FAIL(ctx)
  if (!own_request(app, *ctx, request_id)) return ApiResponse::fail(kNotFound);
  if (!patch.is_object()) return ApiResponse::fail("Invalid user request patch");
  json::object p = patch.get_object();
  // Protected keys are ignored silently, so a patch that carries orgId still applies its other
  // keys.
  for (const char* key : {"_id", "orgId", "createdAt", "companyId"}) p.erase(key);
  // The stored document is not consulted, so setting "completed" a second time without completedAt
  // stamps a new time.
  if (sets_completed(p)) p["completedAt"] = store::now_iso();
  auto updated = store::update_org_doc(app, kCollection, ctx->companyId, request_id, p);
  if (!updated) return ApiResponse::fail(updated.error());
  return ApiResponse::ok(*updated);
}

ApiResponse delete_user_request(const store::AppState& app, const auth::SessionState& session,
                                std::string_view request_id) {
  VK_SESSION_OR_FAIL(ctx)
  if (!own_request(app, *ctx, request_id)) return ApiResponse::fail(kNotFound);
  auto removed = store::delete_org_doc(app, kCollection, ctx->companyId, request_id);
  if (!removed) return ApiResponse::fail(removed.error());
  return ApiResponse::ok(json::value(*removed));
}

ApiResponse list_user_requests_by_org(const store::AppState& app, const auth::SessionState& session,
                                      std::string_view org_id) {
  VK_SESSION_OR_FAIL(ctx)
  if (org_id != ctx->companyId) return ApiResponse::ok(json::array());
  return sorted(org_docs(app, org_id));
}

ApiResponse list_user_requests_by_user(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view user_id) {
  VK_SESSION_OR_FAIL(ctx)
  auto docs = store::read_docs_shared(app, kCollection);
  if (!docs) return sorted(json::array());
  return sorted(json::copy_kept(**docs, [&](const json::value& d) {
    const json::value* user = json::find(d, "userId");
    // The collection was read without an organisation, so the test must be made here, unlike in
    // the lists built on org_docs. The pointer check keeps a document without userId from being
    // dereferenced.
    return store::doc_in_org(d, ctx->companyId) && user && store::record_id_text(*user) == user_id;
  }));
}

ApiResponse list_user_requests_by_status(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view org_id, std::string_view status) {
  VK_SESSION_OR_FAIL(ctx)
  if (org_id != ctx->companyId) return ApiResponse::ok(json::array());
  return sorted(store::filter_docs(org_docs(app, org_id),
                                   [&](const json::value& d) { return store::member_text_equals(d, "status", status); }));
}

ApiResponse list_user_requests_recent(const store::AppState& app, const auth::SessionState& session,
                                      std::optional<std::uint64_t> limit) {
  VK_SESSION_OR_FAIL(ctx)
  json::array docs = org_docs(app, ctx->companyId);
  // Sorting must come before the cut, or the requests kept would not be the newest.
  sort_docs_by_created_at_desc(docs);
  std::uint64_t keep = limit.value_or(300);
  // With 450 requests and no limit, 300 stay; a limit of 0 leaves none. The cast cannot lose bits,
  // because keep is below docs.size() here.
  if (docs.size() > keep) docs.resize(static_cast<std::size_t>(keep));
  return ApiResponse::ok(docs);
}

#undef VK_SESSION_OR_FAIL

}  // namespace vk::user_requests
