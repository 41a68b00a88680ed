/*
 * Creates, patches, deletes and lists an organisation's expenses. The calls that change data take
 * the organisation from the session alone, while the lists accept a requested one and have it
 * checked. The longest path is the update: it works out the patched document, compares it with the
 * stored one to see whether a decision was made, and gathers the writes in one WholeWrite that is
 * committed at the end.
 */
#include "finance/expenses.hpp"

#include "accounting/record_postings.hpp"
#include "audit/trail.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "finance/org.hpp"
#include "finance/records.hpp"
#include "finance/whole_write.hpp"
#include "finance/windows.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

// Dates are compared as text, which matches time order only while they share a year-first format
// such as ISO 8601.
void sort_newest_date_first(store::OrgDocs& docs) {
  docs.sort("date", store::KeyKind::Text, store::Direction::Descending);
}

// "Expense approved" or "Expense rejected" when the patch decides the
// expense anew; none otherwise.
std::optional<std::string_view> decision_of(const json::object& stored, const json::object& updated) {
  // Only a change of status counts as a decision: "pending" to "approved" does, and so does
  // "approved" to "rejected", but saving an approved expense again does not. A stored expense
  // without a status text counts as undecided.
  const auto* now = json::find_string(updated, "status");
  if (!now || (*now != "approved" && *now != "rejected")) return std::nullopt;
  const auto* was = json::find_string(stored, "status");
  if (was && *was == *now) return std::nullopt;
  return *now == "approved" ? std::string_view("Expense approved") : std::string_view("Expense rejected");
}

json::value expense_figures(const json::object& expense) {
  // A field the expense lacks is left out rather than written as null, so the trail shows what was
  // really there.
  json::object f;
  for (auto key : {"status", "amount", "category", "description"})
    if (const json::value* v = expense.if_contains(key)) f[key] = *v;
  return f;
}

// An expense is named by its description, else its category.
audit::TrailSubject expense_subject(const std::string& id, const json::object& expense) {
  // An empty or non-text description falls through to the category, and then to the plain word
  // "Expense".
  for (auto key : {"description", "category"})
    if (const auto* text = json::find_string(expense, key); text && !text->empty()) return {id, std::string(*text)};
  return {id, "Expense"};
}

}  // namespace

void sync_payroll_expenses_reporting(const store::AppState& app, std::string_view org_id) {
  report_sync_failure("[finance] payroll expense sync failed: ", catch_up_payroll_expenses(app, org_id));
}

Result<json::object> create_expense(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& data) {
  auto org = session_company(app, session);
  if (!org) return std::move(org).take_error();
  // The payload is read before orgId and createdAt are set, so these two replace whatever the page
  // sent under the same names.
  auto expense = page_payload(data, "Invalid expense payload");
  if (!expense) return expense;
  (*expense)["orgId"] = json::value(org->org);
  (*expense)["createdAt"] = json::value(store::now_iso());
  return store::insert_doc(app, kExpenses, org->org, std::move(expense).value());
}

Result<json::object> update_expense(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& id, const json::value& patch) {
  auto org = own_record(app, session, kExpenses, id, "Expense not found");
  if (!org) return std::move(org).take_error();
  auto changes = page_patch(patch, "Invalid expense patch");
  if (!changes) return changes;
  // The state before the patch is fetched because both the decision and the trail entry need the
  // old figures beside the new ones.
  auto stored = store::get_org_doc(app, kExpenses, org->org, id);
  if (!stored) return stored;
  auto updated = patched_org_record(app, kExpenses, org->org, id, *changes);
  if (!updated) return updated;
  WholeWrite write(app);
  if (auto decided = decision_of(*stored, *updated)) {
    auto entry = audit::trail_entry(org->ctx, {*decided, "expense", id, expense_figures(*stored),
                                               expense_figures(*updated), expense_subject(id, *updated)});
    // Leaves before the commit, so a decision is not stored without its trail entry.
    if (!entry) return std::move(entry).take_error();
    write.put(audit::kAuditLogs, json::value(std::move(*entry)));
  }
  // A copy, since the updated expense is still needed as the return value.
  json::value doc(*updated);
  // Tests the status after the patch, not a change of status, so each later edit of an approved
  // expense comes through here again. Posting only once therefore rests on post_expense_record.
  if (member_is_one_of(doc, "status", {"approved"}) && !member_is_one_of(doc, "sourceType", {"payroll"}))
    (void)accounting::post_expense_record(app, org->org, doc);
  // The document is moved away here, so the posting above has to read it first.
  write.put(kExpenses, std::move(doc));
  if (auto w = write.commit(); !w) return std::move(w).take_error();
  return updated;
}

Result<bool> delete_expense(const store::AppState& app, const auth::SessionState& session, const std::string& id) {
  // The ownership check comes first, so an id it refuses never reaches the delete.
  auto org = own_record(app, session, kExpenses, id, "Expense not found");
  if (!org) return std::move(org).take_error();
  return store::delete_org_doc(app, kExpenses, org->org, id);
}

Result<store::OrgDocs> list_expenses(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const std::optional<std::string>& start,
                                     const std::optional<std::string>& end) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  // Runs after the organisation check and before the read, so that expenses it adds can appear in
  // this same list. Its failure does not stop the listing.
  sync_payroll_expenses_reporting(app, org->org);
  auto window = range_window(start, end);
  if (!window) return std::move(window).take_error();
  auto expenses = store::view_org_docs(app, kExpenses, org->org);
  if (!expenses) return expenses;
  sort_newest_date_first(expenses->keep_if([&](const json::value& e) { return expense_in_window(e, *window); }));
  return expenses;
}

Result<store::OrgDocs> list_expenses_by_status(const store::AppState& app, const auth::SessionState& session,
                                               const std::optional<std::string>& org_id, const std::string& status) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  // Unlike list_expenses, this does not run the payroll mirror first, so it sees only the expenses
  // already stored.
  auto expenses = store::view_org_docs(app, kExpenses, org->org);
  if (!expenses) return expenses;
  sort_newest_date_first(
      expenses->keep_if([&](const json::value& e) { return store::member_text_equals(e, "status", status); }));
  return expenses;
}

}  // namespace vk::finance
