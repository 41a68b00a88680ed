// The inventory lists that can hold thousands of records mount one page of
// them, and say how many there are in all.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import { MovementsTab } from './MovementsTab';
import { OrdersTab } from './OrdersTab';
import { ProductsTab } from './ProductsTab';
import { SuppliersTab } from './SuppliersTab';

const many = (n: number, make: (i: number) => Record<string, unknown>): Record<string, unknown>[] => Array.from({ length: n }, (_, i) => ({ _id: `id-${i}`, ...make(i) }));
const suppliers = many(3000, (i) => ({ name: `Supplier ${i}`, contactEmail: `s${i}@example.com`, status: i % 3 ? 'active' : 'inactive' }));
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

// The back end's suppliers page: searched and paged there, with the counts over every supplier.
const suppliersPage = (args: Record<string, unknown>) => {
  const q = String(args.search ?? '').toLowerCase();
  const { page, pageSize } = (args.paging ?? { page: 0, pageSize: 25 }) as { page: number; pageSize: number };
  const found = suppliers.filter((s) => String(s.name).toLowerCase().includes(q));
  const active = suppliers.filter((s) => s.status === 'active').length;
  const figures = { all: suppliers.length, active, inactive: suppliers.length - active };
  return { success: true, data: { total: found.length, page, pageSize, rows: found.slice(page * pageSize, (page + 1) * pageSize), figures } };
};

const answer = (command: string, args: Record<string, unknown> = {}) => {
  if (command === 'inventory_get_items_page_cmd') return itemsPage(args);
  if (command === 'inventory_get_suppliers_page_cmd') return suppliersPage(args);
  if (command === 'inventory_get_all_suppliers_cmd') return { success: true, data: suppliers };
  if (command === 'inventory_get_stock_movements_cmd') return { success: true, data: movements };
  if (command === 'purchase_orders_get_for_current_org_cmd') return { success: true, data: many(80, (i) => ({ vendor: `Vendor ${i}`, status: 'draft', total: 5 })) };
  if (command === 'pos_get_orders_cmd') return { success: true, data: many(120, (i) => ({ orderId: `SO-${i}`, status: 'completed', total: 3 })) };
  return { success: true, data: [] };
};

describe('inventory lists of thousands', () => {
  it('asks the back end for one page of supplier cards, counting every supplier, and finds one far beyond it', async () => {
    shell = installFakeShell(answer);
    render(<SuppliersTab show={() => undefined} />);
    expect(await screen.findByText('Showing 3000 of 3000 suppliers')).toBeTruthy();
    expect(screen.getAllByTestId('supplier-card')).toHaveLength(24);
    expect(screen.getByText('1–24 of 3000')).toBeTruthy();
    expect(screen.getByText('2000 active')).toBeTruthy();
    expect(screen.getByText('1000 inactive')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText(/^Search suppliers by name/), { target: { value: 'supplier 2999' } });
    await waitFor(() => expect(screen.getByText('Showing 1 of 3000 suppliers')).toBeTruthy());
    expect(screen.getAllByTestId('supplier-card')).toHaveLength(1);
    expect(screen.getByText('3000 total')).toBeTruthy();
    expect(shell.calls.some((c) => c.command === 'inventory_get_all_suppliers_cmd')).toBe(false);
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

  it('picks the item of a movement from a back-end search, never the whole list', async () => {
    shell = installFakeShell(answer);
    render(<MovementsTab show={() => undefined} onChanged={() => undefined} />);
    await screen.findAllByTestId('movement-row');
    fireEvent.click(screen.getByRole('button', { name: 'Record movement' }));
    const field = await screen.findByRole('combobox', { name: 'Item *' });
    field.focus();
    fireEvent.mouseDown(field);
    await waitFor(() => expect(screen.getAllByRole('option')).toHaveLength(20));
    expect(screen.getByText('2980 more — type more to narrow the list')).toBeTruthy();
    fireEvent.change(field, { target: { value: 'item 2999' } });
    await waitFor(() => expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Item 2999 (SKU-2999) - Qty: 3']));
    const option = screen.getByRole('option');
    fireEvent.click(option);
    fireEvent.change(screen.getByLabelText('Quantity *'), { target: { value: '2' } });
    expect(screen.getByText('Current quantity: 3 → 5')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Record Movement' }));
    await waitFor(() => expect(shell!.calls.some((c) => c.command === 'inventory_create_stock_movement_cmd')).toBe(true));
    const sent = shell.calls.find((c) => c.command === 'inventory_create_stock_movement_cmd')!.args as { data: Record<string, unknown> };
    expect(sent.data).toMatchObject({ itemId: 'id-2999', itemName: 'Item 2999', itemSku: 'SKU-2999', type: 'IN', quantity: 2 });
    expect(shell.calls.some((c) => c.command === 'inventory_get_all_items_cmd')).toBe(false);
  });

  it('shows one page of the orders, purchases and sales together', async () => {
    shell = installFakeShell(answer);
    render(<OrdersTab />);
    await screen.findAllByText(/^Items \/ Lines/);
    expect(screen.getAllByText(/^Items \/ Lines/)).toHaveLength(25);
    expect(screen.getByText('1–25 of 200')).toBeTruthy();
  });
});
