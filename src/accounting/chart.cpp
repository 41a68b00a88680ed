#include "accounting/chart.hpp"

#include <array>
#include <set>

#include "accounting/journal.hpp"
#include "accounting/org.hpp"
#include "store/docs.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::accounting {

namespace {

struct SystemAccount {
  const char* code;
  const char* name;
  const char* type;
};

constexpr std::array<SystemAccount, 10> kSystemAccounts{{
    {"1000", "Cash on hand", "asset"},
    {"1010", "Bank", "asset"},
    {"1100", "Accounts receivable", "asset"},
    {"2000", "Accounts payable", "liability"},
    {"2100", "Payroll payable", "liability"},
    {"3000", "Owner equity", "equity"},
    {"4000", "Sales revenue", "revenue"},
    {"4100", "POS & cashier revenue", "revenue"},
    {"5000", "Operating expenses", "expense"},
    {"5100", "Payroll expense", "expense"},
}};

json::object account_object(const SystemAccount& a) {
  return json::object{{"code", a.code}, {"name", a.name}, {"type", a.type}, {"enabled", true}, {"system", true}};
}

// Adds the missing system accounts. The organisation's accounts afterwards,
// those read and those added, in the collection's order; none when the
// collection cannot be read.
std::optional<json::array> seed_chart(const store::AppState& app, std::string_view org_id) {
  auto existing = store::list_org_docs(app, kChartCollection, org_id);
  if (!existing) return std::nullopt;
  std::set<std::string, std::less<>> codes;
  for (const auto& doc : *existing)
    if (auto* code = json::find_string(doc, "code")) codes.emplace(code->c_str(), code->size());
  for (const auto& account : kSystemAccounts) {
    if (codes.count(std::string_view(account.code))) continue;
    json::object doc = account_object(account);
    doc["orgId"] = json::value(org_id);
    if (auto added = store::insert_doc(app, kChartCollection, org_id, std::move(doc))) existing->push_back(*added);
  }
  return std::move(*existing);
}

// Adds the settings when the organisation has none. Its settings documents
// afterwards; none when the collection cannot be read or the settings could
// not be added.
std::optional<json::array> seed_settings(const store::AppState& app, std::string_view org_id) {
  auto existing = store::list_org_docs(app, kSettingsCollection, org_id);
  if (!existing) return std::nullopt;
  if (!existing->empty()) return std::move(*existing);
  json::object doc{{"orgId", org_id},
                   {"basis", "hybrid"},
                   {"fiscalYearStartMonth", 1},
                   {"autoPostFromOps", true},
                   {"cashOpeningBalance", 0},
                   {"bankOpeningBalance", 0},
                   {"seededAt", store::now_iso()}};
  auto added = store::insert_doc(app, kSettingsCollection, org_id, std::move(doc));
  if (!added) return std::nullopt;
  return json::array{json::value(std::move(*added))};
}

}  // namespace

json::array seed_default_chart_of_accounts() {
  json::array out;
  for (const auto& account : kSystemAccounts) out.push_back(account_object(account));
  return out;
}

std::string account_type_for_code(std::string_view code) {
  if (!code.empty()) {
    switch (code.front()) {
      case '2': return "liability";
      case '3': return "equity";
      case '4': return "revenue";
      case '5': return "expense";
      default: break;
    }
  }
  return "asset";
}

void ensure_accounting_seeded(const store::AppState& app, std::string_view org_id) {
  seed_chart(app, org_id);
  seed_settings(app, org_id);
}

Result<json::array> list_chart_of_accounts(const store::AppState& app, const auth::SessionState& session,
                                           const std::optional<std::string>& org_id) {
  auto org = accounting_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  return seeded_chart(app, org->org);
}

Result<json::array> seeded_chart(const store::AppState& app, std::string_view org_id) {
  // The seeding's own read is the chart: it is not read a second time.
  auto accounts = seed_chart(app, org_id);
  seed_settings(app, org_id);
  if (!accounts) {
    auto again = store::list_org_docs(app, kChartCollection, org_id);  // for the store's own error
    if (!again) return std::move(again).take_error();
    accounts = std::move(*again);
  }
  store::sort_docs_by_code(*accounts);
  return std::move(*accounts);
}

namespace {

bool read_auto_post(const store::AppState& app, std::string_view org_id) {
  // The chart and the settings are read once each, by their seeding.
  seed_chart(app, org_id);
  auto settings = seed_settings(app, org_id);
  if (!settings || settings->empty()) return true;
  const json::value* flag = json::find(settings->front(), "autoPostFromOps");
  if (flag && flag->is_bool()) return flag->get_bool();
  return true;
}

}  // namespace

bool auto_post_enabled(const store::AppState& app, std::string_view org_id) {
  JournalBatch* batch = JournalBatch::open_for(app);
  if (batch)
    if (auto known = batch->auto_post(org_id)) return *known;
  const bool on = read_auto_post(app, org_id);
  if (batch) batch->remember_auto_post(org_id, on);
  return on;
}

}  // namespace vk::accounting
