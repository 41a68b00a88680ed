// The tickets a page shows, a page at a time: the counts by status over
// every ticket of the organisation and one page of the tickets of a tab
// ("all", "open", "in_progress", or "resolved" for resolved and closed ones),
// in the list's order, so the help desk and IT pages never take every
// ticket with its thread whole.
#pragma once

#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::helpdesk {

// {total, page, pageSize, rows, counts: {total, open, inProgress, resolved}}.
json::object tickets_view(store::OrgDocs tickets, const std::string& tab, store::PageAt at);
Result<json::object> tickets_page(const store::AppState& app, const auth::SessionState& session, std::string_view org_id,
                                  const std::string& tab, store::PageAt at);

}  // namespace vk::helpdesk
