// The expenses page's view of the organisation's expenses: searched,
// filtered and ordered on the back end, with the figures over the whole
// view, so that the page parses and draws one page of rows however many
// expenses are on file.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::finance {

struct ExpenseView {
  std::string search;           // lower-cased, in the description or the category
  std::string category = "all";  // "all" or the category's exact text
  std::string status = "all";    // "all" or the status's exact text
  std::string from;              // "YYYY-MM-DD", dated from UTC midnight of that day; else no bound
  std::string to;                // "YYYY-MM-DD", dated up to UTC midnight of that day; else no bound
  std::string sortKey = "date";  // "date", "amount" or "category"
  std::string direction = "desc";
};

// The expenses the view keeps, in its order (stable over the list's own
// newest-first order, so that ties stay as listed).
Result<store::OrgDocs> view_expenses(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const ExpenseView& view);

// One page of the view, with its figures: `totalAmount` and the
// `approvedAmount`, `pendingAmount` and `rejectedAmount` (summed in view
// order), `pendingCount`, and `ids`, the `_id` of every expense of the view
// in order (what selecting them all selects).
Result<json::object> expense_view_page(const store::AppState& app, const auth::SessionState& session,
                                       const std::optional<std::string>& org_id, const ExpenseView& view,
                                       store::PageAt at);

}  // namespace vk::finance
