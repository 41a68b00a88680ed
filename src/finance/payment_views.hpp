// What the Payments tab shows, worked out over every payment of the
// organisation (mirrors of sales and till transactions included): the
// figures, the method slices and the six-month trend of the completed
// payments, and one page of the list as filtered and searched, in the
// list's order (newest first). The rules are the ones the tab applied when
// it had every payment, so each figure reads as it did.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/search.hpp"
#include "store/paths.hpp"

namespace vk::finance {

struct PaymentQuery {
  std::string status = "all";  // "all" or the status a payment must have
  std::string method = "all";  // "all" or the method a payment must have
  std::string search;          // as typed; matched lower-cased
  store::PageAt at;
};

// {paid, pending, month, failed, count, pendingCount}: money of completed
// and pending payments, completed money since the local month began, and
// counts.
json::object payment_figures(const store::OrgDocs& payments, std::int64_t now_ms);
// Completed money per method ("BANK TRANSFER", "UNKNOWN"), first-seen order.
json::array payment_method_slices(const store::OrgDocs& payments);
// Completed money per local month, the last six months that have any.
json::object payment_trend(const store::OrgDocs& payments);
// The status and method match, and the search's words are in the texts of
// the payment, its amount and its invoice id.
bool payment_matches(const json::value& payment, const std::string& status, const std::string& method,
                     const store::Search& search);

// {total, page, pageSize, rows, figures, methods, trend}.
json::object payments_view(store::OrgDocs payments, const PaymentQuery& query, std::int64_t now_ms);
Result<json::object> payments_page(const store::AppState& app, const auth::SessionState& session,
                                   const std::optional<std::string>& org_id, const PaymentQuery& query);

// The invoices a payment may be recorded against (all but paid ones), in
// the list's order, each as {_id, invoiceId, total}: what the Record
// Payment form offers.
Result<json::array> payment_invoice_choices(const store::AppState& app, const auth::SessionState& session,
                                            const std::optional<std::string>& org_id);

}  // namespace vk::finance
