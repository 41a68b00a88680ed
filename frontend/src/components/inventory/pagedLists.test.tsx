// The inventory lists that can hold thousands of records mount one page of
// them, and say how many there are in all.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { MovementsTab } from './MovementsTab';
import { OrdersTab } from './OrdersTab';
import { ProductsTab } from './ProductsTab';
import { SuppliersTab } from './SuppliersTab';

const many = (n: number, make: (i: number) => Record<string, unknown>) => Array.from({ length: n }, (_, i) => ({ _id: `id-${i}`, ...make(i) }));
const suppliers = many(3000, (i) => ({ name: `Supplier ${i}`, contactEmail: `s${i}@example.com`, status: 'active' }));
const movements = many(3000, (i) => ({ itemName: `Item ${i}`, type: 'IN', quantity: 2, createdAt: new Date(2026, 0, 1, 0, i).toISOString() }));

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
});

const items = many(3000, (i) => ({ name: `Item ${String(i).padStart(4, '0')}`, sku: `SKU-${i}`, quantity: i % 7, price: 1 }));
// The back end's items page: the search and the page applied there, the figures over every item.
const itemsPage = (args: Record<string, unknown>) => {
  const q = String(args.search ?? '').toLowerCase();
  const { page, pageSize } = args.paging as { page: number; pageSize: number };
  const found = items.filter((i) => String((i as Record<string, unknown>).name).toLowerCase().includes(q));
  const figures = { items: items.length, inStock: 0, low: 0, out: 0, value: 0, quantity: 0, averagePrice: 1, lowest: [], newest: [] };
  return { success: true, data: { total: found.length, page, pageSize, rows: found.slice(page * pageSize, (page + 1) * pageSize), figures } };
};

const answer = (command: string, args: Record<string, unknown> = {}) => {
  if (command === 'inventory_get_items_page_cmd') return itemsPage(args);
  if (command === 'inventory_get_all_suppliers_cmd') return { success: true, data: suppliers };
  if (command === 'inventory_get_stock_movements_cmd') return { success: true, data: movements };
  if (command === 'purchase_orders_get_for_current_org_cmd') return { success: true, data: many(80, (i) => ({ vendor: `Vendor ${i}`, status: 'draft', total: 5 })) };
  if (command === 'pos_get_orders_cmd') return { success: true, data: many(120, (i) => ({ orderId: `SO-${i}`, status: 'completed', total: 3 })) };
  return { success: true, data: [] };
};

describe('inventory lists of thousands', () => {
  it('shows one page of supplier cards, counting every supplier', async () => {
    shell = installFakeShell(answer);
    render(<SuppliersTab show={() => undefined} />);
    expect(await screen.findByText('Showing 3000 of 3000 suppliers')).toBeTruthy();
    expect(screen.getAllByTestId('supplier-card')).toHaveLength(24);
    expect(screen.getByText('1–24 of 3000')).toBeTruthy();
  });

  it('asks the back end for one page of items and finds one far beyond it', async () => {
    shell = installFakeShell(answer);
    render(<ProductsTab show={() => undefined} onChanged={() => undefined} />);
    expect(await screen.findByText('Showing 3,000 of 3,000 items')).toBeTruthy();
    expect(screen.getAllByTestId('inventory-item')).toHaveLength(24);
    expect(screen.getByText('1–24 of 3000')).toBeTruthy();
    expect(shell.calls.some((c) => c.command === 'inventory_get_all_items_cmd')).toBe(false);
    fireEvent.change(screen.getByPlaceholderText('Search by name, SKU, or location...'), { target: { value: 'item 2999' } });
    await waitFor(() => expect(screen.getByText('Showing 1 of 3,000 items')).toBeTruthy());
    expect(screen.getAllByTestId('inventory-item')).toHaveLength(1);
    expect(screen.getByText('Item 2999')).toBeTruthy();
  });

  it('shows one page of stock movements with the pager under it', async () => {
    shell = installFakeShell(answer);
    render(<MovementsTab show={() => undefined} onChanged={() => undefined} />);
    await screen.findAllByTestId('movement-row');
    expect(screen.getAllByTestId('movement-row')).toHaveLength(25);
    expect(screen.getByText('1–25 of 3000')).toBeTruthy();
  });

  it('shows one page of the orders, purchases and sales together', async () => {
    shell = installFakeShell(answer);
    render(<OrdersTab />);
    await screen.findAllByText(/^Items \/ Lines/);
    expect(screen.getAllByText(/^Items \/ Lines/)).toHaveLength(25);
    expect(screen.getByText('1–25 of 200')).toBeTruthy();
  });
});
