#include "accounting/reconciliation.hpp"

#include <cmath>

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/org.hpp"
#include "accounting/settings.hpp"
#include "accounting/trial_balance.hpp"
#include "accounting/values.hpp"
#include "json/amounts.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::accounting {

namespace {

double book_balance(const json::array& rows, std::string_view code) {
  for (const auto& row : rows)
    if (store::member_text_equals(row, "code", code)) return member_number(row, "balance");
  return 0;
}

// The adjustment of one account for a difference beyond one cent, not written.
std::optional<json::object> adjustment(std::string_view org_id, std::string_view kind, std::string_view code,
                                       std::string_view name, double diff, const std::string& memo) {
  if (std::fabs(diff) <= 0.01) return std::nullopt;
  double amount = std::fabs(diff);
  json::array lines = diff > 0 ? json::array{journal_line(code, name, amount, 0),
                                             journal_line("4200", "Other income", 0, amount)}
                               : json::array{journal_line("5000", "Operating expenses", amount, 0),
                                             journal_line(code, name, 0, amount)};
  std::string ref = "reconciliation:" + std::string(kind) + ":" + store::now_iso() + ":" + store::new_object_id();
  return new_journal_entry(org_id, {ref, "reconciliation", std::nullopt, memo}, std::move(lines));
}

}  // namespace

Result<json::object> reconcile_cash_and_bank(const store::AppState& app, const auth::SessionState& session,
                                             const std::string& org_id, double counted_cash, double counted_bank,
                                             const std::optional<std::string>& notes) {
  // The counted amounts become the organisation's opening balances: the
  // owner's to set, as every other accounting setting.
  auto org = accounting_owner_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  if (!json::amount_fits(counted_cash) || !json::amount_fits(counted_bank)) return err(json::kAmountTooLarge);
  auto rows = get_trial_balance(app, session, org->org);
  if (!rows) return err(rows.error().empty() ? "Trial balance failed" : rows.error());

  double book_cash = book_balance(*rows, "1000");
  double book_bank = book_balance(*rows, "1010");
  double cash_diff = round_cents(counted_cash - book_cash);
  double bank_diff = round_cents(counted_bank - book_bank);
  std::string memo = notes.value_or("Reconciliation adjustment");

  // Both adjustments land in one journal write, or neither does.
  ensure_accounting_seeded(app, org->org);
  auto cash = adjustment(org->org, "cash", "1000", "Cash on hand", cash_diff, memo);
  auto bank = adjustment(org->org, "bank", "1010", "Bank", bank_diff, memo);
  if (cash || bank) {
    auto journal = store::read_docs(app, kJournalCollection);
    if (!journal) return std::move(journal).take_error();
    if (cash) journal->push_back(std::move(*cash));
    if (bank) journal->push_back(std::move(*bank));
    if (auto w = store::write_docs(app, kJournalCollection, *journal); !w) return std::move(w).take_error();
  }

  json::object result{{"bookCash", book_cash},       {"bookBank", book_bank}, {"countedCash", counted_cash},
                      {"countedBank", counted_bank}, {"cashDiff", cash_diff}, {"bankDiff", bank_diff}};
  // The adjustments stand once posted: a settings failure is reported as a
  // warning, so that a retry does not post them a second time.
  json::object patch{{"cashOpeningBalance", counted_cash},
                     {"bankOpeningBalance", counted_bank},
                     {"lastReconciledAt", store::now_iso()}};
  if (auto saved = save_accounting_settings(app, org->org, json::value(std::move(patch))); !saved)
    result["warning"] = "Adjustments posted, but the opening balances were not saved: " + saved.error();
  return result;
}

}  // namespace vk::accounting
