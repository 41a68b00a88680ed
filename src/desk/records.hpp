// What the service-desk modules (contacts, tickets, articles, assets, audit
// entries) share: the session check, a record of the caller's organisation
// by id, the keys a caller may never set, and the list cuts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "auth/guards.hpp"
#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::desk {

using auth::SessionContext;

// Every read below answers the store's error when the collection cannot be
// read: a damaged file is never taken for an empty one.

// The record with the id when it belongs to the organisation; none when it
// is unknown or another organisation's.
Result<std::optional<json::object>> own_doc(const store::AppState& app, std::string_view collection,
                                            std::string_view org_id, std::string_view id);
// The same, with `not_found` as the error for a record that is not there.
Result<json::object> found_doc(const store::AppState& app, std::string_view collection, std::string_view org_id,
                               std::string_view id, std::string_view not_found);
// The record as a reply's data: the document, or null when there is none.
Result<json::value> doc_or_null(const store::AppState& app, std::string_view collection, std::string_view org_id,
                                std::string_view id);
// The organisation's documents as a view, read where the store keeps them.
Result<store::OrgDocs> org_view(const store::AppState& app, std::string_view collection, std::string_view org_id);
// A copy of the payload without the named keys; the organisation keys
// (`orgId`, `companyId`) always go: the organisation comes from the session.
json::object payload_without(const json::object& payload, std::initializer_list<const char*> keys);
// Newest first by a time-text member read as epoch milliseconds (missing or
// unreadable: 0); stable.
void sort_newest(store::OrgDocs& docs, const char* member);
// Keeps the first `limit` (or `fallback`) documents.
void keep_first(store::OrgDocs& docs, std::optional<std::uint64_t> limit, std::uint64_t fallback);
// ASCII-only lower-casing of a search query.
std::string lowered_query(std::string_view query);

inline constexpr const char* kOtherOrg = "Cannot access another organization";

}  // namespace vk::desk

// The session check every service of these modules opens with; `app` and
// `session` are the service's parameters, and a failure is returned as is.
#define VK_DESK_SESSION(ctx)                                    \
  auto ctx = ::vk::auth::require_session(app, session);         \
  if (!ctx) return std::move(ctx).take_error();

namespace vk::desk {

}  // namespace vk::desk
