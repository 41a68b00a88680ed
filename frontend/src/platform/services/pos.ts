// Point-of-sale service: orders, completion, the register log and the menu.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt } from "../bridge/envelope";
import type { PageAt } from "./finance";

/** One page of the till's products, with every location's count of priced items. */
export interface ProductsPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  categories: { id: string; title: string; itemsCount: number }[];
}

export interface CompletePosOrderInput {
  orderId: string;
  method: string;
  reference?: string | null;
}

export interface SyncInventoryToPosInput {
  inventoryItemId: string;
  categoryId: string;
  options?: Record<string, unknown> | null;
}

// The history and the register one page at a time over every order, newest
// first: the page's rows with the count the search keeps, every order's
// statuses (history) and who sold and completed what (register).
export interface OrdersPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  /** Every order of the organisation, whatever the search. */
  all: number;
  statuses: string[];
}
export interface RegisterPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  people: Array<{ name: string; completed: number }>;
}

export const posCommands = {
  createOrder: command<{ data: unknown }, Envelope<Doc>>("pos_create_order_cmd"),
  completeOrder: command<{ input: { orderId: string; method: string; reference: string | null } }, Envelope<Doc>>(
    "pos_complete_order_cmd",
  ),
  getOrders: command<{ limit: Opt<number> }, Envelope<Doc[]>>("pos_get_orders_cmd"),
  getProductsPage: command<{ category: string; search: string; paging: PageAt }, Envelope<ProductsPage>>(
    "pos_get_products_page_cmd",
  ),
  getRegisterActivity: command<{ limit: Opt<number> }, Envelope<Doc[]>>("pos_get_register_activity_cmd"),
  getOrdersPage: command<
    { search: string; status: string; paging: { page: number; pageSize: number } },
    Envelope<OrdersPage>
  >("pos_get_orders_page_cmd"),
  getRegisterPage: command<{ search: string; paging: { page: number; pageSize: number } }, Envelope<RegisterPage>>(
    "pos_get_register_page_cmd",
  ),
  getMenuCategories: command<Record<string, never>, Envelope<Doc[]>>("pos_get_menu_categories_cmd"),
  getMenuItems: command<{ categoryId: Opt<string>; includeUnavailable: Opt<boolean> }, Envelope<Doc[]>>(
    "pos_get_menu_items_cmd",
  ),
  getMenuItemsPage: command<
    { categoryId: Opt<string>; includeUnavailable: Opt<boolean>; paging: PageAt },
    Envelope<{ total: number; page: number; pageSize: number; rows: Doc[] }>
  >("pos_get_menu_items_page_cmd"),
  getInventoryItemsForPos: command<Record<string, never>, Envelope<Doc[]>>("pos_get_inventory_items_for_pos_cmd"),
  syncInventoryToPos: command<
    { input: { inventoryItemId: string; categoryId: string; options: Record<string, unknown> } },
    Envelope<Doc>
  >("pos_sync_inventory_to_pos_cmd"),
};

export const createPOSOrder = (data: unknown) => posCommands.createOrder({ data });
export const completePOSOrder = (input: CompletePosOrderInput) =>
  posCommands.completeOrder({
    input: { orderId: input.orderId, method: input.method, reference: opt(input.reference) },
  });
export const getPOSOrders = (limit?: number | null) => posCommands.getOrders({ limit: opt(limit) });
export const getPOSProductsPage = (q: { category: string; search: string }, paging: PageAt) =>
  posCommands.getProductsPage({ category: q.category, search: q.search, paging });
export const getPOSRegisterActivity = (limit?: number | null) => posCommands.getRegisterActivity({ limit: opt(limit) });
export const getPOSOrdersPage = (search: string, status: string, page: number, pageSize: number) =>
  posCommands.getOrdersPage({ search, status, paging: { page, pageSize } });
export const getPOSRegisterPage = (search: string, page: number, pageSize: number) =>
  posCommands.getRegisterPage({ search, paging: { page, pageSize } });
export const getMenuCategories = () => posCommands.getMenuCategories({});
export const getMenuItems = (categoryId?: string | null, includeUnavailable?: boolean | null) =>
  posCommands.getMenuItems({ categoryId: opt(categoryId), includeUnavailable: opt(includeUnavailable) });
/** A page of the available menu, with the count of all of it. */
export const getMenuItemsPage = (page: number, pageSize: number) =>
  posCommands.getMenuItemsPage({ categoryId: opt(null), includeUnavailable: opt(null), paging: { page, pageSize } });
export const getInventoryItemsForPOS = () => posCommands.getInventoryItemsForPos({});
/** The back end needs an object for `options`: none is sent as {}. */
export const syncInventoryItemToPOS = (input: SyncInventoryToPosInput) =>
  posCommands.syncInventoryToPos({
    input: { inventoryItemId: input.inventoryItemId, categoryId: input.categoryId, options: input.options ?? {} },
  });
