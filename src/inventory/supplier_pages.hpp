// The suppliers a page shows, a page at a time: those whose name, e-mail,
// phone, contact or city holds the search, in the suppliers' order (by name),
// with the count of those found and the figures over every supplier, so
// neither the suppliers tab nor a supplier picker takes every supplier whole.
#pragma once

#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

// {all, active, inactive}: the count of every supplier and of those whose
// status is "active" or "inactive".
json::object supplier_figures(const store::OrgDocs& suppliers);
// {total, page, pageSize, rows, figures}; the search as typed, matched lower-cased.
json::object suppliers_view(store::OrgDocs suppliers, const std::string& search, store::PageAt at);
Result<json::object> suppliers_page(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& search, store::PageAt at);

}  // namespace vk::inventory
