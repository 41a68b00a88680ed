/*
 * Totals one organisation's cashier transactions over a single day. The organisation is resolved
 * first, then the day, and only then are the transactions read and cut down to that day. The four
 * sums and the returned rows come from the same kept list, so they agree with each other. A step
 * that fails returns its error at once.
 */
#include "finance/daily_cash.hpp"

#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/org.hpp"
#include "finance/windows.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::finance {

double sum_amounts_of_type(const json::array& transactions, std::string_view type) {
  double sum = 0;
  // Other types are skipped, so an empty list or one without a match gives 0.
  for (const auto& tx : transactions)
    if (store::member_text_equals(tx, "type", type)) sum += accounting::member_number(tx, "amount");
  return sum;
}

Result<json::object> daily_cash_summary(const store::AppState& app, const auth::SessionState& session,
                                        const std::optional<std::string>& org_id,
                                        const std::optional<std::string>& date) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  std::optional<std::int64_t> moment;
  if (date) {
    auto given = store::parse_time_bound(*date);
    if (!given) return std::move(given).take_error();
    moment = *given;
  }
  std::int64_t start = start_of_day(moment.value_or(store::now_millis()));
  // The end is the day's last millisecond, not the next midnight, so neighbouring days share no
  // instant.
  Window day{start, start + kDayMillis - 1};
  auto transactions = store::list_org_docs(app, kCashierTransactions, org->org);
  if (!transactions) return std::move(transactions).take_error();
  json::array kept = store::filter_docs(std::move(transactions).value(),
                                        [&](const json::value& tx) { return dated_inside(tx, "createdAt", day); });
  double sales = sum_amounts_of_type(kept, "sale");
  double refunds = sum_amounts_of_type(kept, "refund");
  double deposits = sum_amounts_of_type(kept, "deposit");
  double withdrawals = sum_amounts_of_type(kept, "withdrawal");
  double opening = 0.0;
  // Sales 100, refunds 20, deposits 50 and withdrawals 30 close at 100. The kept rows are moved
  // out here, so the sums have to be taken before.
  return json::object{{"date", store::iso_from_millis(start)},
                      {"openingBalance", opening},
                      {"sales", sales},
                      {"refunds", refunds},
                      {"deposits", deposits},
                      {"withdrawals", withdrawals},
                      {"closingBalance", opening + sales - refunds + deposits - withdrawals},
                      {"transactions", std::move(kept)}};
}

}  // namespace vk::finance
