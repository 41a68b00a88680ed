// The /finance page: three modes (operations, general ledger, schools), each
// with its row of tabs, the header figures and the Ops ↔ GL bar.
import { startTransition, useEffect, useState, type ReactNode } from 'react';
import Badge from '@mui/material/Badge';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import ToggleButton from '@mui/material/ToggleButton';
import ToggleButtonGroup from '@mui/material/ToggleButtonGroup';
import Typography from '@mui/material/Typography';
import AccountBalanceRounded from '@mui/icons-material/AccountBalanceRounded';
import ArrowForwardRounded from '@mui/icons-material/ArrowForwardRounded';
import ReceiptLongRounded from '@mui/icons-material/ReceiptLongRounded';
import TrendingDownRounded from '@mui/icons-material/TrendingDownRounded';
import TrendingUpRounded from '@mui/icons-material/TrendingUpRounded';
import WarningAmberRounded from '@mui/icons-material/WarningAmberRounded';
import * as accounting from '@/platform/services/accounting';
import { formatMoney, formatMoneyAbs, toAmount } from '@/platform/formats';
import { opsGlDelta } from './opsGl';
import { useLedgerData } from './useLedgerData';
import { useOrg } from '@/platform/session';
import { useSchoolFigures } from './school/useSchoolFigures';
import DashboardTab from './dashboard/DashboardTab';
import PaymentsTab from './payments/PaymentsTab';
import ReceivablesTab from './receivables/ReceivablesTab';
import BudgetsTab from './budgets/BudgetsTab';
import PayrollTab from './payroll/PayrollTab';
import ExpensesTab from './expenses/ExpensesTab';
import ReportsTab from './reports/ReportsTab';
import OpsSettingsTab from './settings/OpsSettingsTab';
import { ChartView, JournalView, ReconcileView, StatementsView } from './ledger/LedgerViews';
import LedgerSettingsTab from './ledger/LedgerSettingsTab';
import { SchoolCollectionsTab, SchoolDashboardTab, SchoolOutstandingTab } from './school/SchoolTabs';
import { Spinner, attention, TabStrip } from '@/kit';
import { type Rec } from '@/platform/bridge/replies';

type Mode = 'ops' | 'ledger' | 'schools';

const HEADER: Record<Mode, { overline: string; subtitle: string }> = {
  ops: { overline: 'Operations accounting', subtitle: 'Run the business — invoices, payments, payroll, expenses, and ops reporting.' },
  ledger: { overline: 'General ledger', subtitle: 'The books — double-entry ledger, financial statements, and reconciliation.' },
  schools: { overline: 'School accounting', subtitle: 'School fees — tuition, transport, uniform collections, and outstanding balances.' },
};

const TABS: Record<Mode, string[]> = {
  ops: ['Dashboard', 'Payments', 'Receivables', 'Budgets', 'Payroll', 'Expenses', 'Reports', 'Settings'],
  ledger: ['Statements', 'Journal', 'Chart of accounts', 'Reconcile', 'Settings'],
  schools: ['Dashboard', 'Collections', 'Outstanding'],
};

function StatCard({ label, value, icon, pulse }: { label: string; value: string; icon: ReactNode; pulse?: boolean }) {
  return (
    <Card
      variant="outlined"
      data-testid="finance-stat"
      data-pulse={pulse ? 'true' : 'false'}
      sx={{
        flex: '1 1 150px',
        minWidth: 0,
        p: 2,
        ...(pulse && {
          animation: attention('financePulse'),
          '@keyframes financePulse': {
            '0%': { boxShadow: '0 0 0 0 rgba(237,108,2,0.45)' },
            '70%': { boxShadow: '0 0 0 8px rgba(237,108,2,0)' },
            '100%': { boxShadow: '0 0 0 0 rgba(237,108,2,0)' },
          },
        }),
      }}
    >
      <Stack direction="row" spacing={1} alignItems="center">
        <Box sx={{ color: 'primary.main', display: 'flex' }}>{icon}</Box>
        <Typography variant="body2" color="text.secondary" sx={{ minWidth: 0, overflowWrap: 'break-word' }}>
          {label}
        </Typography>
      </Stack>
      <Typography variant="h6" fontWeight={700} sx={{ wordBreak: 'break-word' }}>
        {value}
      </Typography>
    </Card>
  );
}

export default function FinancePage() {
  const { orgId } = useOrg();
  const [mode, setMode] = useState<Mode>('ops');
  const [tabs, setTabs] = useState<Record<Mode, number>>({ ops: 0, ledger: 0, schools: 0 });
  const [syncing, setSyncing] = useState(false);
  const ledger = useLedgerData(orgId);
  const school = useSchoolFigures(orgId, mode === 'schools');
  const { summary, statements, journals } = ledger.data;
  const income = (statements?.incomeStatement ?? {}) as Rec;
  const sheet = (statements?.balanceSheet ?? {}) as Rec;
  const opsNet = toAmount(summary?.netIncome);
  const glNet = toAmount(income.netIncome);
  const tab = tabs[mode];

  useEffect(() => {
    setTabs((t) => (t[mode] < TABS[mode].length ? t : { ...t, [mode]: 0 }));
  }, [mode]);

  const sync = async () => {
    setSyncing(true);
    try {
      await accounting.backfillLedgerFromOps(orgId);
    } catch {
      setSyncing(false);
      return;
    }
    await ledger.refresh();
    setSyncing(false);
    setMode('ledger');
    setTabs((t) => ({ ...t, ledger: 0 }));
  };

  const reconcile = async (countedCash: number | undefined, countedBank: number | undefined, notes: string) => {
    if (!orgId) return;
    try {
      await accounting.reconcileCash(orgId, countedCash, countedBank, notes);
    } catch {
      // the refreshed ledger shows what was posted
    }
    await ledger.refresh();
  };

  if (ledger.loading && !summary && !statements) return <Spinner testId="finance-loading" />;

  const cards: Array<{ label: string; value: string; icon: ReactNode; pulse?: boolean }> =
    mode === 'ops'
      ? [
          { label: 'Revenue (MTD)', value: formatMoneyAbs(summary?.totalRevenue), icon: <TrendingUpRounded /> },
          { label: 'Expenses (MTD)', value: formatMoneyAbs(summary?.totalExpenses), icon: <TrendingDownRounded /> },
          { label: 'Net income', value: formatMoney(opsNet), icon: <AccountBalanceRounded />, pulse: opsNet < 0 },
          {
            label: 'Overdue invoices',
            value: String(toAmount(summary?.overdueInvoices)),
            icon: <WarningAmberRounded />,
            pulse: toAmount(summary?.overdueInvoices) > 0,
          },
        ]
      : mode === 'ledger'
        ? [
            { label: 'GL revenue', value: formatMoneyAbs(income.revenue), icon: <TrendingUpRounded /> },
            { label: 'GL expenses', value: formatMoneyAbs(income.expenses), icon: <TrendingDownRounded /> },
            { label: 'Net income (GL)', value: formatMoney(glNet), icon: <AccountBalanceRounded />, pulse: glNet < 0 },
            {
              label: 'Assets / liabilities',
              value: `${formatMoneyAbs(sheet.assets)} / ${formatMoneyAbs(sheet.liabilities)}`,
              icon: <ReceiptLongRounded />,
            },
          ]
        : [
            { label: 'Fees received (term)', value: formatMoneyAbs(school.total), icon: <TrendingUpRounded /> },
            { label: 'Tuition', value: formatMoneyAbs(school.tuition), icon: <ReceiptLongRounded /> },
            { label: 'Transport', value: formatMoneyAbs(school.transport), icon: <ReceiptLongRounded /> },
            { label: 'Outstanding', value: formatMoneyAbs(school.outstanding), icon: <WarningAmberRounded />, pulse: school.outstanding > 0 },
          ];

  const { delta, inSync, employerNssa } = opsGlDelta(opsNet, glNet, summary?.payrollEmployerNssa);

  const content = (() => {
    if (mode === 'ops') {
      return [<DashboardTab />, <PaymentsTab />, <ReceivablesTab />, <BudgetsTab />, <PayrollTab />, <ExpensesTab />, <ReportsTab />, <OpsSettingsTab />][tab];
    }
    if (mode === 'ledger') {
      const d = ledger.data;
      return [
        <StatementsView statements={d.statements} trialBalance={d.trialBalance} />,
        <JournalView journals={d.journals} />,
        <ChartView coa={d.coa} />,
        <ReconcileView onReconcile={reconcile} />,
        <LedgerSettingsTab />,
      ][tab];
    }
    return [<SchoolDashboardTab />, <SchoolCollectionsTab />, <SchoolOutstandingTab />][tab];
  })();

  return (
    <Box sx={{ maxWidth: 1600, minWidth: 0 }} data-testid="finance-page">
      <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} justifyContent="space-between" sx={{ mb: 2 }}>
        <Box sx={{ minWidth: 0 }}>
          <Typography variant="overline" color="primary" data-testid="finance-overline">
            {HEADER[mode].overline}
          </Typography>
          <Typography variant="h4" component="h1" fontWeight={800}>
            Finance
          </Typography>
          <Typography color="text.secondary">{HEADER[mode].subtitle}</Typography>
        </Box>
        <ToggleButtonGroup
          exclusive
          size="small"
          value={mode}
          onChange={(_, v: Mode | null) => v && setMode(v)}
          sx={{ alignSelf: { md: 'center' }, flexWrap: 'wrap' }}
        >
          <ToggleButton value="ops" data-testid="finance-mode-ops">Operations</ToggleButton>
          <ToggleButton value="ledger" data-testid="finance-mode-ledger">General ledger</ToggleButton>
          <ToggleButton value="schools" data-testid="finance-mode-schools">Schools</ToggleButton>
        </ToggleButtonGroup>
      </Stack>
      <Stack direction="row" sx={{ flexWrap: 'wrap', gap: 2, mb: 2 }}>
        {cards.map((c) => (
          <StatCard key={c.label} {...c} />
        ))}
      </Stack>
      {mode !== 'schools' ? (
        <Card variant="outlined" sx={{ p: 1.5, mb: 2 }} data-testid="ops-gl-bar">
          <Stack direction="row" spacing={1.5} alignItems="center" sx={{ flexWrap: 'wrap', rowGap: 1 }}>
            <Typography fontWeight={700}>Ops ↔ GL</Typography>
            <Typography variant="body2" data-testid="ops-gl-ops-net">Ops net {formatMoney(opsNet)}</Typography>
            {employerNssa > 0 ? (
              <Typography variant="body2" color="text.secondary" data-testid="ops-gl-nssa">
                Employer NSSA {formatMoneyAbs(employerNssa)}
              </Typography>
            ) : null}
            <ArrowForwardRounded fontSize="small" />
            <Typography variant="body2" data-testid="ops-gl-gl-net">GL net {formatMoney(glNet)}</Typography>
            {inSync ? (
              <Chip size="small" color="success" label="In sync" data-testid="ops-gl-state" />
            ) : (
              <Chip size="small" color="warning" label={`Δ ${formatMoneyAbs(delta)}`} data-testid="ops-gl-state" />
            )}
            <Chip size="small" variant="outlined" label={journals.length > 0 ? `${journals.length} journals` : 'Ledger empty'} />
            <Box sx={{ flex: 1 }} />
            <Button size="small" variant="contained" disabled={syncing} onClick={() => void sync()}>
              {syncing ? 'Syncing…' : 'Sync ops → GL'}
            </Button>
            <Button size="small" variant="outlined" onClick={() => void ledger.refresh()}>
              Refresh
            </Button>
          </Stack>
        </Card>
      ) : null}
      <TabStrip value={tab} onChange={(v: number) => startTransition(() => setTabs((t) => ({ ...t, [mode]: v })))} sx={{ mb: 2, borderBottom: 1, borderColor: 'divider' }}>
        {TABS[mode].map((label, i) => (
          <Tab
            key={label}
            data-testid={`finance-tab-${label.toLowerCase().replace(/\s+/g, '-')}`}
            label={
              mode === 'ledger' && label === 'Journal' && journals.length > 0 ? (
                <Badge badgeContent={journals.length} color="primary" max={999} sx={{ pr: 1.5 }}>
                  {label}
                </Badge>
              ) : (
                label
              )
            }
            value={i}
          />
        ))}
      </TabStrip>
      <Box sx={{ minWidth: 0 }}>{content}</Box>
    </Box>
  );
}
