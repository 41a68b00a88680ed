// The school figures of the finance page's Schools cards.
import { useEffect, useRef, useState } from 'react';
import * as finance from '@/platform/services/finance';
import * as school from '@/platform/services/school';
import { isSchoolFeeTransaction, schoolTermFor, sumSchoolFees, summariseBalances, toBalanceRows, withTimestamp } from './schoolFees';
import { listOrNull, type Rec } from '@/platform/bridge/replies';

export interface SchoolFigures {
  tuition: number;
  transport: number;
  uniform: number;
  total: number;
  outstanding: number;
  collectionRate: number;
}

const ZERO: SchoolFigures = { tuition: 0, transport: 0, uniform: 0, total: 0, outstanding: 0, collectionRate: 0 };

/** A list read: the list of a successful reply, null for a failed or rejected one. */
const listRead = (p: Promise<unknown>) => p.then(listOrNull, () => null);

/** Loads the school transactions and balances; a list whose read failed is null, so callers keep what they had. */
export async function loadSchoolData(orgId: string): Promise<{ txs: Rec[] | null; students: Rec[] | null }> {
  const [txs, students] = await Promise.all([
    listRead(finance.getCashierTransactionsFiltered({ orgId })),
    listRead(school.getSchoolStudentsWithBalances(orgId)),
  ]);
  return { txs: txs ? txs.map(withTimestamp).filter(isSchoolFeeTransaction) : null, students };
}

export function schoolFigures(txs: readonly Rec[], students: readonly Rec[], now = new Date()): SchoolFigures {
  const term = schoolTermFor(now);
  const totals = sumSchoolFees(txs, term.start, term.end, 'term');
  const balances = summariseBalances(toBalanceRows(students));
  return {
    tuition: totals.tuition,
    transport: totals.transport,
    uniform: totals.uniform,
    total: totals.total,
    outstanding: balances.totalDue,
    collectionRate: balances.collectionRate,
  };
}

export function useSchoolFigures(orgId: string | undefined, active: boolean): SchoolFigures {
  const [figures, setFigures] = useState<SchoolFigures>(ZERO);
  const seen = useRef<{ txs: Rec[]; students: Rec[] }>({ txs: [], students: [] });
  useEffect(() => {
    if (!active || !orgId) return;
    let live = true;
    void loadSchoolData(orgId).then(({ txs, students }) => {
      // a failed read keeps the list of the last load
      seen.current = { txs: txs ?? seen.current.txs, students: students ?? seen.current.students };
      if (live) setFigures(schoolFigures(seen.current.txs, seen.current.students));
    });
    return () => {
      live = false;
    };
  }, [orgId, active]);
  return figures;
}
