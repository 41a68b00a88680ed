/*
 * Stores budgets and works out what has been spent against them. Creation takes the organisation
 * from the session, and the list resolves an optionally requested one. The update, status and
 * delete operations first go through own_record and then act within the organisation it returns.
 * list_budgets lays computed figures over the budgets it loaded, using budget_spent and
 * expenses_or_none, which the budget reports share.
 */
#include "finance/budgets.hpp"

#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/org.hpp"
#include "finance/records.hpp"
#include "finance/windows.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

// Category and status must both match before the date is looked at.
bool expense_counts_for_budget(const json::value& expense, std::string_view category, const Window& window) {
  if (!store::member_text_equals(expense, "category", category)) return false;
  if (!member_is_one_of(expense, "status", {"approved", "pending"})) return false;
  auto t = member_time(expense, "date");
  // An expense without a usable date, or with time 0, counts whatever the window is. Two budgets
  // of the same category for different quarters therefore both include it.
  if (!t || *t == 0) return true;
  return window.contains(*t);
}

}  // namespace

double budget_spent(const json::array& expenses, const json::value& budget) {
  std::string category = accounting::text_member(budget, "category").value_or(std::string());
  // Either end may be empty, since member_time gives an optional.
  Window window{member_time(budget, "startDate"), member_time(budget, "endDate")};
  double spent = 0;
  // With 100 approved and 40 pending inside the window, and 25 under another status, the result is
  // 140.
  for (const auto& expense : expenses)
    if (expense_counts_for_budget(expense, category, window)) spent += accounting::member_number(expense, "amount");
  return spent;
}

json::array expenses_or_none(const store::AppState& app, std::string_view org_id) {
  auto expenses = store::list_org_docs(app, kExpenses, org_id);
  // The read error is dropped here, so callers cannot tell an unreadable collection from one
  // without expenses.
  return expenses ? std::move(expenses).value() : json::array();
}

Result<json::object> create_budget(const store::AppState& app, const auth::SessionState& session,
                                   const json::value& data) {
  auto org = session_company(app, session);
  if (!org) return std::move(org).take_error();
  auto budget = page_payload(data, "Invalid budget payload");
  if (!budget) return budget;
  (*budget)["orgId"] = json::value(org->org);
  // These three defaults fill only a missing key, and a null that was sent counts as present. The
  // organisation above and both times below are set regardless of what the payload holds.
  if (!budget->contains("spent")) (*budget)["spent"] = 0;
  if (!budget->contains("status")) (*budget)["status"] = "draft";
  if (!budget->contains("createdBy")) (*budget)["createdBy"] = json::value(org->ctx.account.id);
  (*budget)["createdAt"] = json::value(store::now_iso());
  (*budget)["updatedAt"] = json::value(store::now_iso());
  return store::insert_doc(app, kBudgets, org->org, std::move(budget).value());
}

Result<json::array> list_budgets(const store::AppState& app, const auth::SessionState& session,
                                 const std::optional<std::string>& org_id) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  // Read once ahead of the loop; every budget is then summed over the same expenses.
  json::array expenses = expenses_or_none(app, org->org);
  auto budgets = store::list_org_docs(app, kBudgets, org->org);
  if (!budgets) return std::move(budgets).take_error();
  for (auto& budget : *budgets)
    if (budget.is_object()) budget.get_object()["spent"] = budget_spent(expenses, budget);
  // The times are compared as text, which gives newest first as long as they share one ISO form.
  store::sort_docs(*budgets, "createdAt", store::KeyKind::Text, store::Direction::Descending);
  return std::move(budgets).value();
}

Result<json::object> update_budget(const store::AppState& app, const auth::SessionState& session,
                                   const std::string& budget_id, const json::value& patch) {
  // The record is checked before the patch, so an unknown id is reported even when the patch is
  // invalid too.
  auto own = own_record(app, session, kBudgets, budget_id, "Budget not found");
  if (!own) return std::move(own).take_error();
  auto changes = page_patch(patch, "Invalid budget patch");
  if (!changes) return changes;
  return store::update_org_doc(app, kBudgets, own->org, budget_id, *changes);
}

Result<bool> delete_budget(const store::AppState& app, const auth::SessionState& session,
                           const std::string& budget_id) {
  auto own = own_record(app, session, kBudgets, budget_id, "Budget not found");
  if (!own) return std::move(own).take_error();
  // The delete is bound to the organisation own_record returned, not to one named by the caller.
  return store::delete_org_doc(app, kBudgets, own->org, budget_id);
}

Result<json::object> update_budget_status(const store::AppState& app, const auth::SessionState& session,
                                          const std::string& budget_id, const std::string& status,
                                          const std::optional<std::string>& approved_by) {
  auto own = own_record(app, session, kBudgets, budget_id, "Budget not found");
  if (!own) return std::move(own).take_error();
  json::object patch{{"status", status}, {"updatedAt", store::now_iso()}};
  // For any other status the patch carries just `status` and `updatedAt`, with no approval members
  // in it.
  if (status == "approved") {
    patch["approvedBy"] = json::value(approved_by.value_or(own->ctx.account.id));
    patch["approvedAt"] = json::value(store::now_iso());
  }
  return store::update_org_doc(app, kBudgets, own->org, budget_id, patch);
}

}  // namespace vk::finance
