/*
 * Keeps an organisation's ledger accounts and settings complete, and answers from them which
 * accounts exist and whether operations post automatically. The work centres on seed, which reads
 * both collections, adds what is missing in one commit and returns the documents as they then
 * stand, so its callers need no second read. The chart calls sort that result by code, while
 * auto_post_enabled takes the switch from the settings. An open JournalBatch remembers the switch
 * per organisation, which spares the seeding reads on later postings.
 */
#include "accounting/chart.hpp"

#include <array>
#include <set>

#include "accounting/journal.hpp"
#include "accounting/org.hpp"
#include "store/docs.hpp"
#include "store/intent.hpp"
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

// The organisation's accounts and settings documents, each as read (none
// when its collection cannot be read).
struct Ledger {
  std::optional<json::array> chart;
  std::optional<json::array> settings;
};

json::object default_settings(std::string_view org_id) {
  return json::object{{"orgId", org_id},
                      {"basis", "hybrid"},
                      {"fiscalYearStartMonth", 1},
                      {"autoPostFromOps", true},
                      {"cashOpeningBalance", 0},
                      {"bankOpeningBalance", 0},
                      {"seededAt", store::now_iso()}};
}

// Adds the missing system accounts, and the settings when the organisation
// has none, in one write of both: never a chart in part. What the
// organisation has afterwards; without what was to be added when the write
// failed (no settings then, when they were to be added).
std::optional<json::array> read_or_none(Result<json::array> docs) {
  // Drops the error text and keeps "could not be read" distinct from "read and empty": seed adds
  // to an empty collection but must not add to one it could not see.
  if (!docs) return std::nullopt;
  return std::move(*docs);
}

Ledger seed(const store::AppState& app, std::string_view org_id) {
  Ledger out{read_or_none(store::list_org_docs(app, kChartCollection, org_id)),
             read_or_none(store::list_org_docs(app, kSettingsCollection, org_id))};
  store::Intent intent;
  json::array accounts;
  if (out.chart) {
    // The transparent comparator lets the look-up below take a string_view without building a
    // string for each account.
    std::set<std::string, std::less<>> codes;
    for (const auto& doc : *out.chart)
      if (auto* code = json::find_string(doc, "code")) codes.emplace(code->c_str(), code->size());
    for (const auto& account : kSystemAccounts) {
      // Matching is by code alone, so an account the organisation renamed still counts as present.
      // A chart holding just 1000 and 1010 gets the other eight.
      if (codes.count(std::string_view(account.code))) continue;
      auto stamped = store::stamp_new_org_doc(org_id, account_object(account));
      if (!stamped) continue;
      // The intent gets a copy and the stamped original is kept for the result, so the caller sees
      // the very documents that were written.
      intent.put(kChartCollection, json::value(*stamped));
      accounts.push_back(json::value(std::move(*stamped)));
    }
  }
  std::optional<json::object> settings;
  // Defaults are added just when the settings were read and found empty; an unreadable collection
  // may already hold some, and a second document would compete with it.
  if (out.settings && out.settings->empty())
    if (auto stamped = store::stamp_new_org_doc(org_id, default_settings(org_id))) {
      intent.put(kSettingsCollection, json::value(*stamped));
      settings = std::move(*stamped);
    }
  if (intent.empty()) return out;
  if (!intent.commit(app)) {
    // Nothing was written, so the chart goes back as it was read. Settings that were to be added
    // become "none" instead of an empty list.
    if (settings) out.settings.reset();
    return out;
  }
  // The dereference holds because accounts is filled only in the branch where the chart was read;
  // with no chart the loop has nothing to run over. The same goes for the settings below.
  for (auto& a : accounts) out.chart->push_back(std::move(a));
  if (settings) out.settings->push_back(json::value(std::move(*settings)));
  return out;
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
      // There is no case for '1': it shares the fallback with unknown digits, so "1010" and "9000"
      // both give "asset".
      default: break;
    }
  }
  return "asset";
}

void ensure_accounting_seeded(const store::AppState& app, std::string_view org_id) { seed(app, org_id); }

Result<json::array> list_chart_of_accounts(const store::AppState& app, const auth::SessionState& session,
                                           const std::optional<std::string>& org_id) {
  auto org = accounting_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  return seeded_chart(app, org->org);
}

Result<json::array> seeded_chart(const store::AppState& app, std::string_view org_id) {
  // The seeding's own read is the chart: it is not read a second time.
  auto accounts = seed(app, org_id).chart;
  if (!accounts) {
    auto again = store::list_org_docs(app, kChartCollection, org_id);  // for the store's own error
    if (!again) return std::move(again).take_error();
    accounts = std::move(*again);
  }
  // Sorting comes after seeding because new accounts are appended at the end: a chart that lacked
  // 1010 would otherwise list it last.
  store::sort_docs_by_code(*accounts);
  return std::move(*accounts);
}

namespace {

bool read_auto_post(const store::AppState& app, std::string_view org_id) {
  // The chart and the settings are read once each, by their seeding.
  auto settings = seed(app, org_id).settings;
  // Missing settings, and a flag that is absent or not a boolean, leave posting on; the text
  // "false" does not switch it off.
  if (!settings || settings->empty()) return true;
  const json::value* flag = json::find(settings->front(), "autoPostFromOps");
  if (flag && flag->is_bool()) return flag->get_bool();
  return true;
}

}  // namespace

bool auto_post_enabled(const store::AppState& app, std::string_view org_id) {
  JournalBatch* batch = JournalBatch::open_for(app);
  // Within a batch the first answer holds for the organisation until the batch ends, so a settings
  // change made meanwhile is not seen by its later postings.
  if (batch)
    if (auto known = batch->auto_post(org_id)) return *known;
  const bool on = read_auto_post(app, org_id);
  if (batch) batch->remember_auto_post(org_id, on);
  return on;
}

}  // namespace vk::accounting
