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

void seed_chart(const store::AppState& app, std::string_view org_id) {
  auto existing = store::list_org_docs(app, kChartCollection, org_id);
  if (!existing) return;
  std::set<std::string, std::less<>> codes;
  for (const auto& doc : *existing)
    if (auto* code = json::find_string(doc, "code")) codes.emplace(code->c_str(), code->size());
  for (const auto& account : kSystemAccounts) {
    if (codes.count(std::string_view(account.code))) continue;
    json::object doc = account_object(account);
    doc["orgId"] = json::value(org_id);
    (void)store::insert_doc(app, kChartCollection, org_id, std::move(doc));
  }
}

void seed_settings(const store::AppState& app, std::string_view org_id) {
  auto existing = store::list_org_docs(app, kSettingsCollection, org_id);
  if (!existing || !existing->empty()) return;
  json::object doc{{"orgId", org_id},
                   {"basis", "hybrid"},
                   {"fiscalYearStartMonth", 1},
                   {"autoPostFromOps", true},
                   {"cashOpeningBalance", 0},
                   {"bankOpeningBalance", 0},
                   {"seededAt", store::now_iso()}};
  (void)store::insert_doc(app, kSettingsCollection, org_id, std::move(doc));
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
  ensure_accounting_seeded(app, org->org);
  auto accounts = store::list_org_docs(app, kChartCollection, org->org);
  if (!accounts) return std::move(accounts).take_error();
  store::sort_docs_by_code(*accounts);
  return std::move(accounts).value();
}

namespace {

bool read_auto_post(const store::AppState& app, std::string_view org_id) {
  ensure_accounting_seeded(app, org_id);
  auto settings = store::list_org_docs(app, kSettingsCollection, org_id);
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
