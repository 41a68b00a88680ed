// Accounting service: chart of accounts, journal, trial balance, statements,
// settings, backfill and cash and bank reconciliation.
import { command, type DateRange, type Doc, type Envelope, type Opt } from "../bridge/command";
import { compact, isoDate, opt } from "../bridge/envelope";

type Id = { orgId: Opt<string> };

export const accountingCommands = {
  getSettings: command<Id, Envelope<Doc>>("accounting_get_settings_cmd"),
  updateSettings: command<{ orgId: string; patch: unknown }, Envelope<boolean>>("accounting_update_settings_cmd"),
  getChartOfAccounts: command<Id, Envelope<Doc[]>>("accounting_get_chart_of_accounts_cmd"),
  getJournalEntries: command<Id & { limit: Opt<number> }, Envelope<Doc[]>>("accounting_get_journal_entries_cmd"),
  getTrialBalance: command<Id, Envelope<Doc[]>>("accounting_get_trial_balance_cmd"),
  getStatements: command<Id & { range: Opt<DateRange> }, Envelope<Doc>>("accounting_get_statements_cmd"),
  backfill: command<Id, Envelope<{ posted: number }>>("accounting_backfill_cmd"),
  reconcile: command<
    { orgId: string; countedCash?: number; countedBank?: number; notes: Opt<string> },
    Envelope<Doc>
  >("accounting_reconcile_cmd"),
};

export const getAccountingSettings = (orgId?: string | null) => accountingCommands.getSettings({ orgId: opt(orgId) });
export const updateAccountingSettings = (orgId: string, patch: unknown) =>
  accountingCommands.updateSettings({ orgId, patch });
export const getChartOfAccounts = (orgId?: string | null) =>
  accountingCommands.getChartOfAccounts({ orgId: opt(orgId) });
export const getJournalEntries = (orgId?: string | null, limit = 100) =>
  accountingCommands.getJournalEntries({ orgId: opt(orgId), limit });
export const getTrialBalance = (orgId?: string | null) => accountingCommands.getTrialBalance({ orgId: opt(orgId) });
export const getAccountingStatements = (orgId?: string | null, start?: Date | null, end?: Date | null) =>
  accountingCommands.getStatements({
    orgId: opt(orgId),
    range: compact({ startDate: isoDate(start), endDate: isoDate(end) }) as DateRange,
  });
export const backfillLedgerFromOps = (orgId?: string | null) => accountingCommands.backfill({ orgId: opt(orgId) });
/** An account whose counted amount is undefined was not counted: the key is
 *  left out and nothing is adjusted for it. */
export const reconcileCash = (
  orgId: string,
  countedCash: number | undefined,
  countedBank: number | undefined,
  notes?: string | null,
) => accountingCommands.reconcile({ orgId, ...compact({ countedCash, countedBank }), notes: opt(notes) });
