// Purchase orders service.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt, reduceDelete } from "../bridge/envelope";

export const purchaseOrdersCommands = {
  create: command<{ data: unknown }, Envelope<Doc>>("purchase_orders_create_cmd"),
  get: command<{ poNumber: string }, Envelope<Doc | null>>("purchase_orders_get_cmd"),
  update: command<{ poNumber: string; data: unknown }, Envelope<Doc>>("purchase_orders_update_cmd"),
  approve: command<{ poNumber: string; approvedBy: string }, Envelope<Doc>>("purchase_orders_approve_cmd"),
  delete: command<{ poNumber: string }, Envelope<boolean>>("purchase_orders_delete_cmd"),
  getByOrg: command<{ orgId: string }, Envelope<Doc[]>>("purchase_orders_get_by_org_cmd"),
  getByStatus: command<{ orgId: string; status: string }, Envelope<Doc[]>>("purchase_orders_get_by_status_cmd"),
  getByVendor: command<{ orgId: string; vendor: string }, Envelope<Doc[]>>("purchase_orders_get_by_vendor_cmd"),
  getForCurrentOrg: command<{ limit: Opt<number> }, Envelope<Doc[]>>("purchase_orders_get_for_current_org_cmd"),
};

export const createPurchaseOrder = (data: unknown) => purchaseOrdersCommands.create({ data });
export const getPurchaseOrder = (poNumber: string) => purchaseOrdersCommands.get({ poNumber });
export const updatePurchaseOrder = (poNumber: string, data: unknown) =>
  purchaseOrdersCommands.update({ poNumber, data });
export const approvePurchaseOrder = (poNumber: string, approvedBy: string) =>
  purchaseOrdersCommands.approve({ poNumber, approvedBy });
export async function deletePurchaseOrder(poNumber: string) {
  return reduceDelete(await purchaseOrdersCommands.delete({ poNumber }), "Failed to delete purchase order");
}
export const getPurchaseOrdersByOrg = (orgId: string) => purchaseOrdersCommands.getByOrg({ orgId });
export const getPurchaseOrdersByStatus = (orgId: string, status: string) =>
  purchaseOrdersCommands.getByStatus({ orgId, status });
export const getPurchaseOrdersByVendor = (orgId: string, vendor: string) =>
  purchaseOrdersCommands.getByVendor({ orgId, vendor });
export const getPurchaseOrdersForCurrentOrg = (limit?: number | null) =>
  purchaseOrdersCommands.getForCurrentOrg({ limit: opt(limit) });
