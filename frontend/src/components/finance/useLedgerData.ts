// The ledger figures the finance page header and the ledger tabs share.
import { useCallback, useEffect, useState } from 'react';
import * as accounting from '@/platform/services/accounting';
import * as finance from '@/platform/services/finance';
import { monthEnd, monthStart } from '@/platform/formats';
import { recordOf, listOrNull, type Rec } from '@/platform/bridge/replies';

export interface LedgerData {
  summary: Rec | null;
  statements: Rec | null;
  trialBalance: Rec[];
  journals: Rec[];
  coa: Rec[];
}

const EMPTY: LedgerData = { summary: null, statements: null, trialBalance: [], journals: [], coa: [] };

export function useLedgerData(orgId: string | undefined) {
  const [data, setData] = useState<LedgerData>(EMPTY);
  const [loading, setLoading] = useState(true);

  const refresh = useCallback(async () => {
    if (!orgId) {
      setLoading(false);
      return;
    }
    setLoading(true);
    const start = monthStart();
    const end = monthEnd();
    end.setMilliseconds(0);
    try {
      const [summary, statements, , tb, journals, coa] = await Promise.all([
        finance.getFinancialSummary(orgId, start, end),
        accounting.getAccountingStatements(orgId, start, end),
        accounting.getAccountingSettings(orgId),
        accounting.getTrialBalance(orgId),
        accounting.getJournalEntries(orgId, 100),
        accounting.getChartOfAccounts(orgId),
      ]);
      setData((old) => ({
        summary: summary.success && summary.data ? (summary.data as Rec) : old.summary,
        statements: statements.success ? recordOf(statements) : old.statements,
        trialBalance: listOrNull(tb) ?? old.trialBalance,
        journals: listOrNull(journals) ?? old.journals,
        coa: listOrNull(coa) ?? old.coa,
      }));
    } catch {
      // a refused call ends the refresh; the figures on screen stay
    } finally {
      setLoading(false);
    }
  }, [orgId]);

  useEffect(() => {
    void refresh();
  }, [refresh]);

  return { data, loading, refresh };
}
