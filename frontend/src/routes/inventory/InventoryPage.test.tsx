// The inventory page's stock figures follow a movement made on its Movements tab.
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { installFakeShell, type FakeShell } from '@/platform/testing/fakeShell';
import InventoryPage from './InventoryPage';

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = null;
});

describe('inventory page', () => {
  it('reads the stock again after a movement is reversed, so "out of stock" goes', async () => {
    let quantity = 0;
    shell = installFakeShell((command) => {
      if (command === 'inventory_get_items_page_cmd') {
        const bolts = { _id: 'i1', name: 'Bolts', sku: 'B-1', quantity, minStock: 0, price: 2 };
        const figures = { items: 1, inStock: quantity > 0 ? 1 : 0, low: 0, out: quantity > 0 ? 0 : 1, value: 2 * quantity, quantity, averagePrice: 2, lowest: [], newest: [bolts] };
        return { success: true, data: { total: 1, page: 0, pageSize: 1, rows: [bolts], figures } };
      }
      if (command === 'inventory_get_stock_movements_cmd')
        return { success: true, data: quantity === 0 ? [{ _id: 'm1', itemId: 'i1', itemName: 'Bolts', type: 'OUT', quantity: 5, createdAt: '2026-06-01T10:00:00.000Z' }] : [] };
      if (command === 'inventory_delete_stock_movement_cmd') {
        quantity = 5;
        return { success: true, data: true };
      }
      return { success: true, data: [] };
    });
    render(<InventoryPage />);
    await screen.findByText('1 out of stock');
    fireEvent.click(screen.getByRole('tab', { name: 'Movements' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Delete movement' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.queryByText('1 out of stock')).toBeNull());
    expect(shell.calls.filter((c) => c.command === 'inventory_get_items_page_cmd').length).toBeGreaterThanOrEqual(2);
  });
});
