// The dashboard's six headline cards from the overview figures.
import type { ReactNode } from 'react';
import { useEffect, useState } from 'react';
import Box from '@mui/material/Box';
import AccountBalanceWalletRounded from '@mui/icons-material/AccountBalanceWalletRounded';
import InventoryRounded from '@mui/icons-material/Inventory2Rounded';
import PointOfSaleRounded from '@mui/icons-material/PointOfSaleRounded';
import ReceiptLongRounded from '@mui/icons-material/ReceiptLongRounded';
import ShoppingCartRounded from '@mui/icons-material/ShoppingCartRounded';
import TrendingUpRounded from '@mui/icons-material/TrendingUpRounded';
import { getOverviewAnalytics } from '@/platform/services/analytics';
import { toNumber } from './money';
import { formatMoneyAbs } from '@/platform/formats';
import { dataOf, type Figures } from './replies';
import { FigureCard, FigureCardPlaceholder } from '@/kit';

/** A headline figure: its title, value, caption, colour and icon. */
export interface StatCardProps {
  title: string;
  value: string;
  caption?: string;
  color: string;
  icon: ReactNode;
}

// The money cards show only when the overview carries their figure (it
// leaves the company's money out for a member without finance).
const MONEY_KEYS: Record<string, string> = { Income: 'income', Sales: 'sales', Expenses: 'expenses', Revenue: 'revenue' };

export function headlineCards(o: Figures): StatCardProps[] {
  const n = (key: string) => toNumber(o[key]);
  const takings = o.posRevenueThisMonth === undefined ? '' : ` · ${formatMoneyAbs(n('posRevenueThisMonth'))}`;
  const cards: StatCardProps[] = [
    { title: 'Income', value: formatMoneyAbs(n('income')), caption: 'Payments received', color: '#0AA775', icon: <AccountBalanceWalletRounded fontSize="small" /> },
    { title: 'Sales', value: formatMoneyAbs(n('sales')), caption: 'Invoices + POS', color: '#ed6c02', icon: <ShoppingCartRounded fontSize="small" /> },
    // Revenue and expenses as finance counts them, over all time.
    { title: 'Expenses', value: formatMoneyAbs(n(o.totalExpenses === undefined ? 'expenses' : 'totalExpenses')),
      caption: o.totalExpenses === undefined ? 'Approved expenses' : 'Approved + pending, all time', color: '#d32f2f', icon: <ReceiptLongRounded fontSize="small" /> },
    { title: 'Revenue', value: formatMoneyAbs(n(o.totalRevenue === undefined ? 'revenue' : 'totalRevenue')),
      caption: o.totalRevenue === undefined ? 'Total revenue' : 'Invoices, POS & cashier, all time', color: '#0288d1', icon: <TrendingUpRounded fontSize="small" /> },
    { title: 'Inventory', value: String(n('inventoryTotalItems')),
      caption: `${n('inventoryLowStock')} low stock, ${n('inventoryOutOfStock')} out`, color: '#00897b', icon: <InventoryRounded fontSize="small" /> },
    { title: 'POS Orders', value: String(n('orders')),
      caption: `${n('ordersThisMonth')} this month${takings}`, color: '#1976d2', icon: <PointOfSaleRounded fontSize="small" /> },
  ];
  return cards.filter((c) => !(c.title in MONEY_KEYS) || o[MONEY_KEYS[c.title]] !== undefined);
}

// Six in a row only where each card has room for its title and caption
// beside its icon; three a row below that.
const GRID = { display: 'grid', gap: 2, gridTemplateColumns: { xs: 'repeat(2, minmax(0, 1fr))', sm: 'repeat(3, minmax(0, 1fr))', xl: 'repeat(6, minmax(0, 1fr))' } };

/** The overview request, shared by those who show its figures. */
export type OverviewRequest = ReturnType<typeof getOverviewAnalytics>;

export function HeadlineStrip({ overview }: { overview?: OverviewRequest }) {
  const [state, setState] = useState<{ loading: boolean; figures: Figures | null }>({ loading: true, figures: null });
  useEffect(() => {
    let live = true;
    (overview ?? getOverviewAnalytics())
      .then((reply) => live && setState({ loading: false, figures: dataOf(reply) }))
      // A refused call ends the loading too, and shows no cards.
      .catch(() => live && setState({ loading: false, figures: null }));
    return () => {
      live = false;
    };
  }, [overview]);
  if (state.loading)
    return <Box sx={GRID} data-testid="headline-loading">{Array.from({ length: 6 }, (_, i) => <FigureCardPlaceholder key={i} />)}</Box>;
  if (!state.figures) return null;
  return <Box sx={GRID} data-testid="headline-cards">{headlineCards(state.figures).map((c) => <FigureCard key={c.title} label={c.title} value={c.value} sub={c.caption} color={c.color} icon={c.icon} testId={`stat-${c.title}`} large />)}</Box>;
}
