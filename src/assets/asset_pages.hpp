// The assets a page shows, a page at a time: the counts by status over every
// asset of the organisation and one page of a tab's assets ("all", "active"
// or "maintenance"), in the list's order, so the IT page never takes the
// whole asset register.
#pragma once

#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::assets {

// {total, page, pageSize, rows, counts: {total, active, maintenance}}.
json::object assets_view(store::OrgDocs assets, const std::string& tab, store::PageAt at);
Result<json::object> assets_page(const store::AppState& app, const auth::SessionState& session, std::string_view org_id,
                                 const std::string& tab, store::PageAt at);

}  // namespace vk::assets
