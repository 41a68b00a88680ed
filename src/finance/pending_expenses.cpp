/*
 * Takes the organisation's expense list from list_expenses, removes in place what is not pending,
 * then cuts one page from the rest.
 */
#include "finance/pending_expenses.hpp"

#include "core/unicode.hpp"
#include "finance/expenses.hpp"
#include "store/page_values.hpp"

namespace vk::finance {

bool expense_is_pending(const json::value& expense) {
  return unicode::to_lower(store::page_text(json::find(expense, "status"))) == "pending";
}

Result<json::object> pending_expenses_page(const store::AppState& app, const auth::SessionState& session,
                                           const std::optional<std::string>& org_id, store::PageAt at) {
  auto expenses = list_expenses(app, session, org_id, std::nullopt, std::nullopt);
  if (!expenses) return std::move(expenses).take_error();
  // Filtering must come before paging, or pages would run short and the total would count every
  // status.
  expenses->keep_if(expense_is_pending);
  return store::page_of(*expenses, at);
}

}  // namespace vk::finance
