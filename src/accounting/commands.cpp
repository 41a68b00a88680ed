// The accounting_* commands: each binds `app`, `session`, then its own
// arguments in order, calls one service and replies in the envelope.
#include "accounting/backfill.hpp"
#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/reconciliation.hpp"
#include "accounting/settings.hpp"
#include "accounting/statements.hpp"
#include "accounting/trial_balance.hpp"
#include "auth/command_states.hpp"
#include "bridge/call.hpp"

namespace vk::accounting {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

// The handlers capture nothing: each looks up its states from the call when it runs, so
// registering needs only the registry.
void register_commands(bridge::Registry& r) {
  r.add("accounting_get_settings_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(get_accounting_settings(s.app, s.session, org)));
  });
  // Although it reads as a query, this command can write: listing the chart seeds missing accounts
  // and settings first.
  r.add("accounting_get_chart_of_accounts_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(list_chart_of_accounts(s.app, s.session, org)));
  });
  // The default of 100 applies when no limit is sent. An explicit 0 is passed on as it is and
  // gives an empty list, since the journal cuts its result to the limit.
  r.add("accounting_get_journal_entries_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    auto limit = c.opt_uint("limit");
    c.reply(envelope(list_journal_entries(s.app, s.session, org, limit.value_or(kDefaultJournalLimit))));
  });
  r.add("accounting_get_trial_balance_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(get_trial_balance(s.app, s.session, org)));
  });
  r.add("accounting_get_statements_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    // The period is bound but not applied: the statements always match the
    // trial balance returned with them.
    (void)c.opt_record<bridge::DateRangeInput>("range");
    c.reply(envelope(get_financial_statements(s.app, s.session, org)));
  });
  // The organisation is bound with text here, not opt_text as in the queries above. The patch is
  // handed on as raw JSON, so checking its members is left to the service.
  r.add("accounting_update_settings_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    auto patch = c.value("patch");
    c.reply(envelope(update_accounting_settings(s.app, s.session, org, patch)));
  });
  // Both counts stay optional down to the service, so a count that was not sent remains distinct
  // from a counted 0.
  r.add("accounting_reconcile_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    auto cash = c.opt_number("countedCash");
    auto bank = c.opt_number("countedBank");
    auto notes = c.opt_text("notes");
    c.reply(envelope(reconcile_cash_and_bank(s.app, s.session, org, cash, bank, notes)));
  });
  // The reply carries the number of records handed to a posting rule, so running it twice can give
  // the same number although the second run adds no entries.
  r.add("accounting_backfill_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.opt_text("orgId");
    c.reply(envelope(backfill_journal(s.app, s.session, org)));
  });
}

}  // namespace vk::accounting
