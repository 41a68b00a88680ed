// Knowledge-base articles (`knowledge_base`). A fetch counts a view (the
// count stops at the largest 64-bit integer rather than wrapping); lists are
// newest `updatedAt` first. The organisation, `views` and the times are never
// taken from a caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::knowledge_base {

using store::AppState;
using auth::SessionState;

Result<json::value> create_article(const AppState& app, const SessionState& session, const json::value& data);
Result<json::value> get_article(const AppState& app, const SessionState& session, std::string_view article_id);
Result<json::value> update_article(const AppState& app, const SessionState& session, std::string_view article_id,
                                   const json::value& data);
Result<bool> delete_article(const AppState& app, const SessionState& session, std::string_view article_id);
Result<store::OrgDocs> get_articles_by_org(const AppState& app, const SessionState& session, std::string_view org_id);
Result<store::OrgDocs> search_articles(const AppState& app, const SessionState& session, std::string_view org_id,
                                    std::string_view query);
Result<store::OrgDocs> get_articles_by_category(const AppState& app, const SessionState& session,
                                             std::string_view org_id, std::string_view category);

// The stored count after one more view.
std::int64_t next_view_count(const json::value* views);

}  // namespace vk::knowledge_base
