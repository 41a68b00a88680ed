// What the cashier register shows, worked out over every transaction of the
// organisation: the figures of the transactions in view (filtered and
// searched) and one page of them, newest first. The rules are those the
// register applied when it held every transaction, so each figure reads as
// it did.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"
#include "store/search.hpp"

namespace vk::finance {

struct CashierView {
  std::string search;              // as typed; matched lower-cased
  std::string type = "all";        // "all" or the transaction type
  std::string category = "all";    // "all" or the account category id
  std::string paymentType = "all"; // "all" or the payment type id
  std::optional<double> from;      // epoch ms: the first moment kept (the page's local day start)
  std::optional<double> to;        // epoch ms: the last moment kept
  // Only the school fee payments (isSchoolPayment true), the reply adding
  // `collected`: their amounts summed, a refund or withdrawal against them.
  bool schoolOnly = false;
  store::PageAt at;
};

// {moneyIn, moneyOut, refunds, withdrawals, net, count, average, byCategory,
// byPaymentType}: money out split into what went back to customers and what
// was spent from the drawer (the one lowers revenue, the other is an
// expense); the
// breakdowns as [{name, value}], refunds and withdrawals negative, the five
// largest by size.
json::object cashier_figures(const store::OrgDocs& view);
// The transaction is in view.
bool cashier_in_view(const json::value& tx, const CashierView& view, const store::Search& search);

// {total, page, pageSize, rows, figures[, collected]}.
json::object cashier_view(store::OrgDocs transactions, const CashierView& view);
Result<json::object> cashier_view_page(const store::AppState& app, const auth::SessionState& session,
                                       const std::optional<std::string>& org_id, const CashierView& view);

}  // namespace vk::finance
