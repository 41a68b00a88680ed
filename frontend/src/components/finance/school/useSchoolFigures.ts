// The school figures of the finance page's Schools cards.
import { useEffect, useState } from 'react';
import * as finance from '@/platform/services/finance';
import * as school from '@/platform/services/school';
import { listOf, type Rec } from '../useOrg';
import { isSchoolFeeTransaction, schoolTermFor, sumSchoolFees, summariseBalances, toBalanceRows, withTimestamp } from './schoolFees';

export interface SchoolFigures {
  tuition: number;
  transport: number;
  uniform: number;
  total: number;
  outstanding: number;
  collectionRate: number;
}

const ZERO: SchoolFigures = { tuition: 0, transport: 0, uniform: 0, total: 0, outstanding: 0, collectionRate: 0 };

const orEmpty = (p: Promise<unknown>) => p.then(listOf, () => null).then((l) => l ?? []);

/** Loads the school transactions and balances; rejects nothing (a missing read counts as empty). */
export async function loadSchoolData(orgId: string): Promise<{ txs: Rec[]; students: Rec[] }> {
  const [txs, students] = await Promise.all([
    orEmpty(finance.getCashierTransactionsFiltered({ orgId })),
    orEmpty(school.getSchoolStudentsWithBalances(orgId)),
  ]);
  return { txs: txs.map(withTimestamp).filter(isSchoolFeeTransaction), students };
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
  useEffect(() => {
    if (!active || !orgId) return;
    let live = true;
    void loadSchoolData(orgId).then(({ txs, students }) => {
      if (live) setFigures(schoolFigures(txs, students));
    });
    return () => {
      live = false;
    };
  }, [orgId, active]);
  return figures;
}
