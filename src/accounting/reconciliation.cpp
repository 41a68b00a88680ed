/*
 * Compares counted cash and bank money with the book balances and prepares entries that bring the
 * books to the count. Access and amounts are checked first, then the trial balance is read, the
 * differences are taken, and the new settings are worked out. Nothing is stored until the single
 * commit at the end, which carries the adjustments and the settings together. The result reports
 * book, counted and difference values as they stood before the adjustment.
 */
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
#include "store/intent.hpp"
#include "store/time.hpp"

namespace vk::accounting {

namespace {

// The first row with the code wins. An account without a row counts as 0, so its whole counted
// amount becomes the difference.
double book_balance(const json::array& rows, std::string_view code) {
  for (const auto& row : rows)
    if (store::member_text_equals(row, "code", code)) return member_number(row, "balance");
  return 0;
}

// The adjustment of one account for a difference beyond one cent, not written.
std::optional<json::object> adjustment(std::string_view org_id, std::string_view kind, std::string_view code,
                                       std::string_view name, double diff, const std::string& memo) {
  // Exactly one cent is still let through without an entry; two cents are posted.
  if (std::fabs(diff) <= 0.01) return std::nullopt;
  double amount = std::fabs(diff);
  // A surplus is income and a shortage is an expense. Counted 120 against 100 in the books debits
  // the account with 20 and credits 4200; counted 95 debits 5000 with 5 and credits the account.
  json::array lines = diff > 0 ? json::array{journal_line(code, name, amount, 0),
                                             journal_line("4200", "Other income", 0, amount)}
                               : json::array{journal_line("5000", "Operating expenses", amount, 0),
                                             journal_line(code, name, 0, amount)};
  // The time and a fresh id make every reference distinct, so a second reconciliation is not
  // mistaken for a repeat of the first.
  std::string ref = "reconciliation:" + std::string(kind) + ":" + store::now_iso() + ":" + store::new_object_id();
  return new_journal_entry(org_id, {ref, "reconciliation", std::nullopt, memo}, std::move(lines));
}

}  // namespace

Result<json::object> reconcile_cash_and_bank(const store::AppState& app, const auth::SessionState& session,
                                             const std::string& org_id, std::optional<double> counted_cash,
                                             std::optional<double> counted_bank,
                                             const std::optional<std::string>& notes) {
  // The counted amounts become the organisation's opening balances: the
  // owner's to set, as every other accounting setting.
  auto org = accounting_owner_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  // Both amounts are tested before either is used, so one that is too large rejects the whole
  // request and not just its own account.
  if ((counted_cash && !json::amount_fits(*counted_cash)) || (counted_bank && !json::amount_fits(*counted_bank)))
    return err(json::kAmountTooLarge);
  auto rows = get_trial_balance(app, session, org->org);
  if (!rows) return err(rows.error().empty() ? "Trial balance failed" : rows.error());

  double book_cash = book_balance(*rows, "1000");
  double book_bank = book_balance(*rows, "1010");
  // An account that was not counted has no difference: nothing is posted
  // for it and its opening balance stays as it was.
  std::optional<double> cash_diff, bank_diff;
  if (counted_cash) cash_diff = round_cents(*counted_cash - book_cash);
  if (counted_bank) bank_diff = round_cents(*counted_bank - book_bank);
  std::string memo = notes.value_or("Reconciliation adjustment");

  // The adjustments and the counted amounts in the settings land together,
  // or nothing does: a retry then finds the books balanced and posts nothing.
  json::object patch{{"lastReconciledAt", store::now_iso()}};
  if (counted_cash) patch["cashOpeningBalance"] = *counted_cash;
  if (counted_bank) patch["bankOpeningBalance"] = *counted_bank;
  // Worked out before the intent is filled, so a failure here returns with nothing queued or
  // written.
  auto settings = patched_settings(app, org->org, json::value(std::move(patch)));
  if (!settings) return std::move(settings).take_error();
  store::Intent intent;
  if (cash_diff)
    if (auto cash = adjustment(org->org, "cash", "1000", "Cash on hand", *cash_diff, memo))
      intent.put(kJournalCollection, json::value(std::move(*cash)));
  if (bank_diff)
    if (auto bank = adjustment(org->org, "bank", "1010", "Bank", *bank_diff, memo))
      intent.put(kJournalCollection, json::value(std::move(*bank)));
  // Settings are queued even when no adjustment was needed, so a count that matches the books
  // still updates the reconciliation time and the opening balances.
  intent.put(kSettingsCollection, json::value(std::move(*settings)));
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();

  // Null marks an account that was not counted, which a reader can tell from a counted amount or
  // difference of 0.
  auto number_or_null = [](std::optional<double> v) { return v ? json::value(*v) : json::value(nullptr); };
  return json::object{{"bookCash", book_cash},
                      {"bookBank", book_bank},
                      {"countedCash", number_or_null(counted_cash)},
                      {"countedBank", number_or_null(counted_bank)},
                      {"cashDiff", number_or_null(cash_diff)},
                      {"bankDiff", number_or_null(bank_diff)}};
}

}  // namespace vk::accounting
