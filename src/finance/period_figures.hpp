// The revenue and expense figures of one window that the financial summary
// and the monthly trends share. Money is summed from 0 in stored order and
// never rounded.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "finance/windows.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::finance {

struct PeriodSources {
  store::OrgDocs invoices;
  store::OrgDocs expenses;
  store::OrgDocs posOrders;
  store::OrgDocs cashierTransactions;
};

// The organisation's documents; a collection that cannot be read is empty.
PeriodSources read_period_sources(const store::AppState& app, std::string_view org_id);

// What the ledger carries on the payroll expenses counted in the window
// beyond their gross: each mirrored record's accrual (its employer cost,
// the employer's NSSA included) less the expense's amount, never below 0.
double payroll_employer_nssa(const store::OrgDocs& expenses, const json::array& payroll_records, const Window& window);

// The revenue, expenses and net of one window: the figures every page that
// names them (finance, the dashboard, the reports) counts alike. Revenue is
// the paid invoices, the completed sales and the register's takings less its
// refunds; expenses the approved and pending ones and the register's
// withdrawals; net the one less the other.
struct PeriodBooks {
  double invoiceRevenue = 0;
  double posRevenue = 0;
  std::uint64_t posOrders = 0;
  double cashierRevenue = 0;
  double cashierWithdrawals = 0;  // counted in totalExpenses
  double totalRevenue = 0;
  double totalExpenses = 0;
  double netIncome = 0;
};
PeriodBooks period_books(const PeriodSources& sources, const Window& window);
// The same for each window (the months of a trend), each document read once.
std::vector<PeriodBooks> period_books(const PeriodSources& sources, const std::vector<Window>& windows);

}  // namespace vk::finance
