// A sale from the till: the order is saved, completed against stock, then
// fiscalised. Once completed, a failed fiscalisation never makes a second
// order: the caller retries fiscalising the same order id.
import type { PosReceipt, ReceiptFiscal, ReceiptPayment } from "@/components/receipt";
import { completePOSOrder, createPOSOrder } from "@/platform/services/pos";
import { fiscalisePosSale } from "@/platform/services/fiscal";
import type { SessionUser } from "@/platform/session";
import { cartLines, cartTotals, fiscalPrice, type Cart } from "./cart";
import { idText } from "./catalogue";

export type PayMethod = "cash" | "paynow" | "card";

export interface FiscalOutcome {
  fiscal?: ReceiptFiscal;
  warning?: string;
  /** The sale stands completed but the authority has not accepted it. */
  failed?: string;
}

const errText = (reply: unknown, fallback: string) => {
  const e = reply && typeof reply === "object" ? (reply as { error?: unknown }).error : undefined;
  return typeof e === "string" && e ? e : fallback;
};

/** The back end's answer for a sale made before the fiscal device is registered. */
export const DEVICE_NOT_REGISTERED = "ZIMRA device certificate not configured";
/** What the cashier reads then: the sale stands and waits for the device. */
export const SALE_WAITS_FOR_DEVICE =
  "The fiscal device is not registered yet. This sale was completed and will wait: once the device is registered, fiscalise it with “Fiscalise now” in History.";

export interface FiscalLine {
  name: string;
  price: number;
  quantity: number;
}

/** Sends one completed order to the fiscaliser; prices carry VAT when the till added it. */
export async function fiscaliseOrder(
  orderId: string,
  lines: FiscalLine[],
  taxEnabled: boolean,
  method: string,
  total: number,
  invoiceNo = `INV-${Date.now()}`,
): Promise<FiscalOutcome> {
  try {
    const r = await fiscalisePosSale({
      orderId,
      invoiceNo,
      items: lines.map((l) => ({ name: l.name, price: fiscalPrice(l.price, taxEnabled), quantity: l.quantity })),
      payments: [{ method, amount: total }],
      taxEnabled,
    });
    // Before the device is registered the sale waits for it (marked for a later fiscalisation).
    if (!r?.success && r?.error === DEVICE_NOT_REGISTERED) return { warning: SALE_WAITS_FOR_DEVICE };
    if (!r?.success) return { failed: errText(r, "ZIMRA fiscalisation failed") };
    if (r.skipped) return { warning: r.warning };
    return { fiscal: (r.data ?? undefined) as ReceiptFiscal | undefined, warning: r.warning };
  } catch (err) {
    return { failed: typeof err === "string" ? err : err instanceof Error ? err.message : "ZIMRA fiscalisation failed" };
  }
}

export interface CompletedSale {
  orderId: string;
  invoiceNo: string;
}

/** Creates and completes the order; throws the error text to show. */
export async function saveAndComplete(
  cart: Cart,
  taxEnabled: boolean,
  method: PayMethod,
  reference: string | undefined,
  progress: (text: string) => void,
): Promise<CompletedSale> {
  const t = cartTotals(cart, taxEnabled);
  const invoiceNo = `INV-${Date.now()}`;
  progress("Saving order…");
  const items = cartLines(cart).map((e) => ({
    itemId: e.item.id,
    inventoryItemId: e.item.id,
    sku: e.item.sku,
    name: e.item.name,
    price: e.item.price,
    quantity: e.qty,
  }));
  const created = await createPOSOrder({
    items,
    subtotal: t.subtotal,
    tax: t.tax,
    total: t.total,
    paymentMethod: method,
    ...(reference ? { paymentReference: reference } : {}),
    createdBy: null,
  });
  const orderId = created?.success ? idText((created.data as Record<string, unknown> | undefined)?._id) : "";
  if (!orderId) throw new Error(errText(created, "Failed to save order"));
  progress("Recording payment…");
  const done = await completePOSOrder({ orderId, method, reference: reference ?? null });
  if (!done?.success) throw new Error(errText(done, "Failed to complete order"));
  return { orderId, invoiceNo };
}

export function cashierDisplayName(user: SessionUser | null | undefined): string {
  const first = user?.firstName?.trim();
  if (first) return first;
  const full = user?.fullName?.trim().split(/\s+/)[0];
  if (full) return full;
  const mail = user?.emailAddresses?.[0]?.emailAddress?.split("@")[0];
  return mail || "Cashier";
}

export function localReceiptId(now = Date.now()): string {
  return `${now.toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
}

export interface ReceiptInputs {
  cart: Cart;
  taxEnabled: boolean;
  method: PayMethod;
  paidAmount?: number;
  cardReference?: string;
  paynowNumber?: string;
  cashierName: string;
  fiscal?: ReceiptFiscal;
}

export function saleReceipt(i: ReceiptInputs): PosReceipt {
  const t = cartTotals(i.cart, i.taxEnabled);
  const payment: ReceiptPayment = { method: i.method };
  if (i.method === "cash" && typeof i.paidAmount === "number") {
    payment.paidAmount = i.paidAmount;
    payment.changeAmount = Math.max(0, i.paidAmount - t.total);
  }
  if (i.cardReference) payment.reference = payment.cardReference = i.cardReference;
  if (i.paynowNumber) payment.paynowNumber = payment.ecocashNumber = i.paynowNumber;
  const invoice = i.fiscal && typeof i.fiscal.invoiceNo === "string" ? i.fiscal.invoiceNo : undefined;
  return {
    id: invoice || localReceiptId(),
    date: new Date().toISOString(),
    cashierName: i.cashierName,
    entries: cartLines(i.cart).map((e) => ({ item: { id: e.item.id, name: e.item.name, price: e.item.price }, qty: e.qty })),
    ...t,
    payment,
    ...(i.fiscal ? { fiscal: i.fiscal } : {}),
  };
}
