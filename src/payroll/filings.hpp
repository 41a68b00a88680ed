// What the audit page shows of the payroll records: their count, the first
// of them as activity, and the filings (one per pay period) counted over
// every record, so the page never takes the records whole.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::payroll {

// One filing per pay period (payPeriod as text, "Unknown" when empty), in
// the order the periods first appear in `records`: {id, period,
// recordCount, totalNet (net, else gross), totalTax (deductions.tax),
// lastUpdated (the latest updatedAt, else createdAt, as epoch
// milliseconds, or null)}; then stably latest first, those without a time
// last.
json::array payroll_filings(const store::OrgDocs& records);

// The records in list order paged as `at` asks ({total, page, pageSize,
// rows}), with `filings` over all of them.
Result<json::object> payroll_filings_page(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view org_id, store::PageAt at);

}  // namespace vk::payroll
