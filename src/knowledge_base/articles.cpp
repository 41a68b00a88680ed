/*
 * Keeps an organisation's help articles as JSON documents in one collection. Each operation first
 * takes `ctx` from the session, and its companyId picks the organisation whose documents are read
 * or written. Writes build a document or a patch from the caller's payload, set the fields the
 * server owns over it, and pass it to the store. The three list calls share one helper and differ
 * only in the predicate they give it. Errors from the lookups before a write go back to the
 * caller.
 */
#include "knowledge_base/articles.hpp"

#include <limits>

#include "desk/records.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::knowledge_base {

namespace {

constexpr const char* kCollection = "knowledge_base";
constexpr const char* kNotFound = "Article not found";

// One clock reading fills both fields, so they hold the same text. Any values the payload brought
// for them are overwritten.
void stamp(json::object& doc) {
  std::string now = store::now_iso();
  doc["updatedAt"] = now;
  doc["lastUpdated"] = now;
}

// Refuses an `org_id` other than the session's before opening the collection. A failed view skips
// the filter and sort and is returned as the error it holds.
template <class Pred>
Result<store::OrgDocs> listed(const AppState& app, const SessionState& session, std::string_view org_id, Pred pred) {
  VK_DESK_SESSION(ctx)
  if (org_id != ctx->companyId) return err(desk::kOtherOrg);
  auto docs = desk::org_view(app, kCollection, org_id);
  if (docs) docs->keep_if(pred).sort("updatedAt", store::KeyKind::Text, store::Direction::Descending);
  return docs;
}

}  // namespace

// A count of 7 gives 8. An absent count, or one not held as int64 (null, text, 7.0), gives 1. The
// largest int64 stays as it is, since adding one would be signed overflow.
std::int64_t next_view_count(const json::value* views) {
  if (!views || !views->is_int64()) return 1;
  std::int64_t n = views->get_int64();
  return n == std::numeric_limits<std::int64_t>::max() ? n : n + 1;
}

Result<json::value> create_article(const AppState& app, const SessionState& session, const json::value& data) {
  VK_DESK_SESSION(ctx)
  if (!data.is_object()) return err("Invalid article payload");
  json::object doc = desk::payload_without(data.get_object(), {"_id"});
  // Set after the payload is copied, so a caller can choose neither the organisation nor the
  // starting count.
  doc["orgId"] = ctx->companyId;
  doc["views"] = std::int64_t{0};
  stamp(doc);
  doc["createdAt"] = doc["updatedAt"];
  auto stored = store::insert_doc(app, kCollection, ctx->companyId, std::move(doc));
  if (!stored) return std::move(stored).take_error();
  return json::value(std::move(*stored));
}

// Reading also writes: the count and both time stamps change, which moves the article in lists
// sorted by `updatedAt`.
Result<json::value> get_article(const AppState& app, const SessionState& session, std::string_view article_id) {
  VK_DESK_SESSION(ctx)
  auto doc = desk::own_doc(app, kCollection, ctx->companyId, article_id);
  if (!doc) return std::move(doc).take_error();
  // An absent article is a null result here, while update and delete answer with an error.
  if (!*doc) return json::value(nullptr);
  json::object patch;
  patch["views"] = next_view_count((*doc)->if_contains("views"));
  stamp(patch);
  auto updated = store::update_org_doc(app, kCollection, ctx->companyId, article_id, patch);
  // If the count can't be stored, the reader still gets the article as it was read.
  return json::value(updated ? std::move(*updated) : std::move(**doc));
}

Result<json::value> update_article(const AppState& app, const SessionState& session, std::string_view article_id,
                                   const json::value& data) {
  VK_DESK_SESSION(ctx)
  if (auto found = desk::found_doc(app, kCollection, ctx->companyId, article_id, kNotFound); !found)
    return std::move(found).take_error();
  // Checked after the lookup, so a missing article is reported even when the payload is malformed
  // too.
  if (!data.is_object()) return err("Invalid article patch");
  json::object patch = desk::payload_without(data.get_object(), {"_id", "createdAt", "views"});
  stamp(patch);
  auto updated = store::update_org_doc(app, kCollection, ctx->companyId, article_id, patch);
  if (!updated) return std::move(updated).take_error();
  return json::value(std::move(*updated));
}

Result<bool> delete_article(const AppState& app, const SessionState& session, std::string_view article_id) {
  VK_DESK_SESSION(ctx)
  if (auto found = desk::found_doc(app, kCollection, ctx->companyId, article_id, kNotFound); !found)
    return std::move(found).take_error();
  return store::delete_org_doc(app, kCollection, ctx->companyId, article_id);
}

Result<store::OrgDocs> get_articles_by_org(const AppState& app, const SessionState& session, std::string_view org_id) {
  return listed(app, session, org_id, [](const json::value&) { return true; });
}

Result<store::OrgDocs> search_articles(const AppState& app, const SessionState& session, std::string_view org_id,
                                    std::string_view query) {
  // Lowered once, then used for every document tested.
  std::string q = desk::lowered_query(query);
  return listed(app, session, org_id, [&](const json::value& a) { return store::article_matches(a, q); });
}

Result<store::OrgDocs> get_articles_by_category(const AppState& app, const SessionState& session,
                                             std::string_view org_id, std::string_view category) {
  return listed(app, session, org_id,
                [&](const json::value& a) { return store::member_text_equals(a, "category", category); });
}

}  // namespace vk::knowledge_base
