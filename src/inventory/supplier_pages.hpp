// The suppliers a page shows, a page at a time: those whose name, e-mail,
// phone or contact holds the search, in the suppliers' order (by name), with
// the count of all, so neither the suppliers table nor a supplier picker
// takes every supplier whole.
#pragma once

#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

// {total, page, pageSize, rows}; the search as typed, matched lower-cased.
json::object suppliers_view(store::OrgDocs suppliers, const std::string& search, store::PageAt at);
Result<json::object> suppliers_page(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& search, store::PageAt at);

}  // namespace vk::inventory
