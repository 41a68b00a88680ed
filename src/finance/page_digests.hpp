// What the finance dashboard and the financial reports show out of a
// period's invoices and expenses, worked out over every one of them on the
// back end: the figures, and the few rows each shows, so that the page does
// not take the whole lists to draw them.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// Over the period's invoices and expenses as their lists give them
// (list_invoices, list_expenses): `categories`, the five categories with
// the largest sums of expense amounts ({name, value}, largest first, ties
// in the order first met; an expense without a category text counts as
// "Other"), `pendingExpenses` (status "pending"), and `recentInvoices` and
// `recentExpenses`, the first five of each list.
Result<json::object> dashboard_digest(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id,
                                      const std::optional<std::string>& start, const std::optional<std::string>& end);

// The report's range: the lists' range, and then each invoice and expense
// timed by its `createdAt` (its `date` when that is missing) from the
// start on, and up to the end too for a range of chosen days (`custom`).
// Without a start, every listed one.
struct ReportRange {
  std::optional<std::string> start;
  std::optional<std::string> end;
  bool custom = false;
};

// Over the range's invoices and expenses: `invoiceCount`, `paidInvoices`,
// `pendingInvoices` ("sent" or "overdue"), `overdueInvoices`,
// `expenseCount`, `approvedExpenses`, and the first five of each as
// `recentInvoices` and `recentExpenses`.
Result<json::object> report_digest(const store::AppState& app, const auth::SessionState& session,
                                   const std::optional<std::string>& org_id, const ReportRange& range);

// Every invoice and expense of the range, as `invoices` and `expenses`: what
// the report's file export writes.
Result<json::object> report_rows(const store::AppState& app, const auth::SessionState& session,
                                 const std::optional<std::string>& org_id, const ReportRange& range);

}  // namespace vk::finance
