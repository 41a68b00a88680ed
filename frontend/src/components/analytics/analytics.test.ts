import { describe, expect, it } from 'vitest';
import { buildAlerts, buildPanels, lowStockShare, type PanelSources } from './dashboardFigures';
import { headlineCards } from './HeadlineStrip';
import { formatMoney, formatMoneyAbs } from '@/platform/formats';
import { monthOfLabel, readReports, trendCsv } from './reportsFigures';

const none: PanelSources = { finance: null, people: null, stock: null, summary: null, overview: null };

describe('money display', () => {
  it.each([
    [1234.5, '$1,234.50', '$1,234.50'],
    [-150, '-$150.00', '$150.00'],
    ['  12.5abc', '$12.50', '$12.50'],
    ['abc', '$0.00', '$0.00'],
    [Number.NaN, '$0.00', '$0.00'],
    [-0, '$0.00', '$0.00'],
    [null, '$0.00', '$0.00'],
  ])('%s', (value, signed, abs) => {
    expect(formatMoney(value)).toBe(signed);
    expect(formatMoneyAbs(value)).toBe(abs);
  });
});

describe('dashboard panels', () => {
  it('falls back to the overview when the finance figures failed', () => {
    const panels = buildPanels({ ...none, overview: { revenue: 300, posRevenue: 200, expenses: 600 } });
    expect(panels.map((p) => p.key)).toEqual(['finance']);
    const [revenue, payables] = panels[0].tabs;
    expect(revenue.metrics.map((m) => [m.value, m.hint, m.tone])).toEqual([
      ['$500.00', '$300.00 invoices · $200.00 POS, all time', 'safe'],
      ['-$100.00', 'Revenue minus approved and pending expenses, all time', 'danger'],
    ]);
    expect(payables.metrics.map((m) => m.value)).toEqual(['$600.00', '$0.00', '0']);
  });

  // The figures the finance page and the reports name alike: the cashier
  // register counts in the revenue, pending expenses in the net.
  it('counts the cashier register in the revenue and the net as finance does', () => {
    const overview = { revenue: 44, posRevenue: 25.47, cashierRevenue: -12.62, totalRevenue: 56.85, expenses: 55,
      totalExpenses: 4955, netIncome: -4898.15 };
    const [revenue] = buildPanels({ ...none, overview })[0].tabs;
    expect(revenue.metrics.map((m) => [m.value, m.hint])).toEqual([
      ['$56.85', '$44.00 invoices · $25.47 POS · -$12.62 cashier, all time'],
      ['-$4,898.15', 'Revenue minus approved and pending expenses, all time'],
    ]);
    const finance = { revenue: { invoiceRevenue: '44.00', posRevenue: '25.47', cashierRevenue: '-12.62', totalRevenue: '56.85',
      profit: '-4898.15' } };
    const [fromFinance] = buildPanels({ ...none, finance, overview })[0].tabs;
    expect(fromFinance.metrics.map((m) => m.value)).toEqual(['$56.85', '-$4,898.15']);
    const cards = headlineCards(overview);
    expect(cards.filter((c) => ['Expenses', 'Revenue'].includes(c.title)).map((c) => [c.title, c.value, c.caption])).toEqual([
      ['Expenses', '$4,955.00', 'Approved + pending, all time'],
      ['Revenue', '$56.85', 'Invoices, POS & cashier, all time'],
    ]);
  });

  it('rounds the low-stock share on the page and words the register hint', () => {
    expect(lowStockShare(2, 7)).toBe(29);
    expect(lowStockShare(0, 0)).toBe(0);
    const [stock] = buildPanels({ ...none, stock: { inventory: { totalItems: '7', lowStock: '2', inStock: '6', outOfStock: '1' },
      pos: { ordersToday: '1' } } });
    expect(stock.tabs[0].metrics[1]).toMatchObject({ progress: 29, progressLabel: '29% of catalog', tone: 'warning' });
    expect(stock.tabs[1].metrics[0].hint).toBe('1 completed order');
  });

  it('shows no panel when every source failed', () => {
    expect(buildPanels(none)).toEqual([]);
    expect(buildAlerts(none)).toEqual([]);
  });

  it('lists the alerts in order, each source falling back to the next', () => {
    const alerts = buildAlerts({
      ...none,
      overview: { inventoryOutOfStock: 1, inventoryLowStock: 2 },
      finance: { revenue: { overdueInvoices: '2', pendingExpenses: '1' }, expenses: { pendingPayments: '350.00' } },
      summary: { accountsReceivable: 350, pendingExpenses: 3 },
      stock: null,
    });
    expect(alerts.map((a) => a.title)).toEqual([
      '1 SKU out of stock', '2 items below reorder level', '2 overdue invoices', '3 expenses awaiting approval',
      '$350.00 in open receivables', '$350.00 pending collection',
    ]);
  });
});

describe('figures a member may see', () => {
  const people = { employees: { employees: '4', newHires: '1' }, activities: { leavesApproved: '2' } };

  it('leaves out a figure no record backs', () => {
    const [team] = buildPanels({ ...none, people });
    expect(team.tabs[0].metrics.map((m) => m.label)).toEqual(['Active members', 'New hires (30d)']);
    expect(team.tabs[1].metrics.find((m) => m.label === 'Leave approved')?.value).toBe('2');
  });

  it('shows no company money to a member without finance', () => {
    const sources: PanelSources = {
      ...none, people, money: false,
      overview: { inventoryOutOfStock: 1, orders: 3, ordersThisMonth: 1 },
      summary: { accountsReceivable: 350, overdueInvoices: 2 },
      stock: { pos: { revenueToday: '12.00' } },
    };
    expect(buildPanels(sources).map((p) => p.key)).not.toContain('finance');
    expect(buildAlerts(sources).map((a) => a.key)).toEqual(['out-of-stock']);
    // The overview without its money makes no finance panel either.
    expect(buildPanels({ ...none, overview: { orders: 3 } })).toEqual([]);
    const titles = headlineCards({ orders: 3, ordersThisMonth: 1, inventoryTotalItems: 2 }).map((c) => [c.title, c.caption]);
    expect(titles).toEqual([['Inventory', '0 low stock, 0 out'], ['POS Orders', '1 this month']]);
    expect(headlineCards({ income: 5, sales: 1, expenses: 2, revenue: 3, posRevenueThisMonth: 4 })).toHaveLength(6);
  });
});

describe('reports figures', () => {
  it('exports the trend with two decimals, unquoted where nothing needs quotes', () => {
    const { trend } = readReports({ trend: [{ label: 'May 25', posRevenue: 1234.5, financeRevenue: 0, expenses: 70 },
      { label: '=Jun 25', posRevenue: 18, financeRevenue: 500, expenses: 1200 }] });
    expect(trendCsv(trend)).toBe('Period,POS revenue,Finance revenue,Expenses\n'
      + '2025-05,1234.50,0.00,70.00\n"\'=Jun 25",18.00,500.00,1200.00');
    expect(trendCsv([])).toBeNull();
  });

  it.each([['Jul 26', '2026-07'], ['Jan 09', '2009-01'], ['Dec 99', '2099-12'], ['Foo 26', 'Foo 26'], ['July 2026', 'July 2026']])(
    'writes the month %s as %s', (label, month) => expect(monthOfLabel(label)).toBe(month));
});
