// Inventory service: items, stock movements, suppliers and bulk imports.
import { command, type Doc, type Envelope } from "../bridge/command";
import { reduceDelete, reduceSpread } from "../bridge/envelope";

export interface StockMovementFilters {
  itemId?: string | null;
  movementType?: string | null;
  limit?: number;
}

export interface BulkUpsertResult extends Record<string, unknown> {
  created: number;
  updated: number;
  skipped: number;
  errors: unknown[];
}

/** One page of the records a search finds, with the count of those found. */
export interface FoundPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
}

/** One page of the suppliers a search finds, with the counts over all of them. */
export interface SuppliersPage extends FoundPage {
  figures: SupplierFigures;
}

/** The stock figures over every item of the company, whatever a page shows. */
export interface ItemFigures {
  items: number;
  inStock: number;
  low: number;
  out: number;
  value: number;
  quantity: number;
  averagePrice: number;
  /** The five items furthest under their reorder level. */
  lowest: Doc[];
  /** The five items added last. */
  newest: Doc[];
}

/** The counts over every supplier of the company, whatever a search finds. */
export interface SupplierFigures {
  all: number;
  active: number;
  inactive: number;
}

/** One page of the items a search and a stock filter find, in the order asked. */
export interface ItemsPage extends FoundPage {
  figures: ItemFigures;
}

export type ItemFilter = "all" | "in" | "low" | "out";
export type ItemSort = "name" | "quantity" | "price" | "recent";
export type ItemsQuery = {
  search: string;
  filter: ItemFilter;
  sort: ItemSort;
};

type None = Record<string, never>;
/** With dryRun the import answers what it would do and writes nothing. */
type Bulk = { rows: unknown[]; options: { updateExisting: boolean }; dryRun?: boolean };

export const inventoryCommands = {
  getAllItems: command<None, Envelope<Doc[]>>("inventory_get_all_items_cmd"),
  getItemsPage: command<ItemsQuery & { paging: { page: number; pageSize: number } }, Envelope<ItemsPage>>(
    "inventory_get_items_page_cmd",
  ),
  createItem: command<{ data: unknown }, Envelope<Doc>>("inventory_create_item_cmd"),
  updateItem: command<{ itemId: string; patch: unknown }, Envelope<Doc>>("inventory_update_item_cmd"),
  deleteItem: command<{ itemId: string }, Envelope<boolean>>("inventory_delete_item_cmd"),
  getStockMovements: command<{ filters: StockMovementFilters }, Envelope<Doc[]>>("inventory_get_stock_movements_cmd"),
  createStockMovement: command<{ data: unknown }, Envelope<Doc>>("inventory_create_stock_movement_cmd"),
  deleteStockMovement: command<{ movementId: string }, Envelope<boolean>>("inventory_delete_stock_movement_cmd"),
  getAllSuppliers: command<None, Envelope<Doc[]>>("inventory_get_all_suppliers_cmd"),
  getSuppliersPage: command<{ search: string; paging: { page: number; pageSize: number } }, Envelope<SuppliersPage>>(
    "inventory_get_suppliers_page_cmd",
  ),
  createSupplier: command<{ data: unknown }, Envelope<Doc>>("inventory_create_supplier_cmd"),
  updateSupplier: command<{ supplierId: string; patch: unknown }, Envelope<Doc>>("inventory_update_supplier_cmd"),
  deleteSupplier: command<{ supplierId: string }, Envelope<boolean>>("inventory_delete_supplier_cmd"),
  bulkUpsertItems: command<Bulk, Envelope<BulkUpsertResult>>("inventory_bulk_upsert_items_cmd"),
  bulkUpsertSuppliers: command<Bulk, Envelope<BulkUpsertResult>>("inventory_bulk_upsert_suppliers_cmd"),
  getAnalytics: command<{ days: number }, Envelope<InventoryAnalytics>>("inventory_get_analytics_cmd"),
};

/** Two sums per UTC day ("YYYY-MM-DD"), the last 14 days that have any, in date order. */
export interface DailySums {
  days: string[];
  a: number[];
  b: number[];
}
/** The Analytics tab's figures over every item, sale and stock movement. */
export interface InventoryAnalytics {
  /** `orders` and `sales` are the period's: its orders of any status, its completed orders' totals. */
  figures: { value: number; items: number; low: number; orders: number; sales: number };
  /** Completed sales per day (`a`). */
  trend: DailySums;
  /** Stock in (`a`) and out (`b`) per day. */
  movements: DailySums;
  /** Items by value: under $50, $100, $200, $500, and from $500. */
  bands: number[];
  categories: { name: string; quantity: number }[];
  top: { key: string; name: string; quantity: number; revenue: number }[];
}
/** The sales of the last `days` days (0: all of them). */
export const getInventoryAnalytics = (days: number) => inventoryCommands.getAnalytics({ days });

export const getAllInventoryItems = () => inventoryCommands.getAllItems({});
export const getInventoryItemsPage = (q: ItemsQuery, page: number, pageSize: number) =>
  inventoryCommands.getItemsPage({ ...q, paging: { page, pageSize } });
/** The figures alone: a page of one row. */
export const getInventoryFigures = () => getInventoryItemsPage({ search: "", filter: "all", sort: "name" }, 0, 1);
export const createInventoryItem = (data: unknown) => inventoryCommands.createItem({ data });
export const updateInventoryItem = (itemId: string, patch: unknown) => inventoryCommands.updateItem({ itemId, patch });
export async function deleteInventoryItem(itemId: string) {
  return reduceDelete(await inventoryCommands.deleteItem({ itemId }), "Failed to delete inventory item");
}
/** The back end needs an object here: no filters are sent as {}. */
export const getStockMovements = (filters?: StockMovementFilters | null) =>
  inventoryCommands.getStockMovements({ filters: filters ?? {} });
export const createStockMovement = (data: unknown) => inventoryCommands.createStockMovement({ data });
export async function deleteStockMovement(movementId: string) {
  return reduceDelete(await inventoryCommands.deleteStockMovement({ movementId }), "Failed to delete stock movement");
}
export const getAllSuppliers = () => inventoryCommands.getAllSuppliers({});
export const getSuppliersPage = (search: string, page: number, pageSize: number) =>
  inventoryCommands.getSuppliersPage({ search, paging: { page, pageSize } });
export const createSupplier = (data: unknown) => inventoryCommands.createSupplier({ data });
export const updateSupplier = (supplierId: string, patch: unknown) =>
  inventoryCommands.updateSupplier({ supplierId, patch });
export async function deleteSupplier(supplierId: string) {
  return reduceDelete(await inventoryCommands.deleteSupplier({ supplierId }), "Failed to delete supplier");
}
const bulk = (rows: unknown[], updateExisting: boolean, dryRun: boolean): Bulk =>
  dryRun ? { rows, options: { updateExisting }, dryRun } : { rows, options: { updateExisting } };
export async function bulkUpsertInventoryItems(rows: unknown[], updateExisting = false, dryRun = false) {
  const reply = await inventoryCommands.bulkUpsertItems(bulk(rows, updateExisting, dryRun));
  return reduceSpread<BulkUpsertResult>(reply, "Import failed");
}
export async function bulkUpsertSuppliers(rows: unknown[], updateExisting = false, dryRun = false) {
  const reply = await inventoryCommands.bulkUpsertSuppliers(bulk(rows, updateExisting, dryRun));
  return reduceSpread<BulkUpsertResult>(reply, "Import failed");
}
