// A sale from the till: the order is saved, completed against stock, then
// fiscalised. Once completed, a failed fiscalisation never makes a second
// order: the caller retries fiscalising the same order id.
import type { PosReceipt, ReceiptFiscal, ReceiptPayment } from "@/components/receipt";
import { completePOSOrder, createPOSOrder } from "@/platform/services/pos";
import { fiscalisePosSale } from "@/platform/services/fiscal";
import type { SessionUser } from "@/platform/session";
import { cartLines, cartTotals, fiscalPrice, type Cart } from "./cart";
import { idText } from "./catalogue";
import { orderFigures, orderLineTotals, type PosOrderDoc } from "./orders";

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
  /** The order as the back end stored it: its subtotal, tax and total are the receipt's. */
  order: PosOrderDoc;
}

/** Creates and completes the order (with the cash handed over, for a cash sale); throws the error text to show. */
export async function saveAndComplete(
  cart: Cart,
  taxEnabled: boolean,
  method: PayMethod,
  reference: string | undefined,
  progress: (text: string) => void,
  paidAmount?: number,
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
    // With the VAT switch the back end works the order's money out of its lines, by the rule the till
    // showed these figures by.
    taxEnabled,
    subtotal: t.subtotal,
    tax: t.tax,
    total: t.total,
    paymentMethod: method,
    ...(reference ? { paymentReference: reference } : {}),
    ...(method === "cash" && typeof paidAmount === "number" ? { paidAmount } : {}),
    createdBy: null,
  });
  const stored = created?.success ? (created.data as PosOrderDoc | undefined) : undefined;
  const orderId = idText(stored?._id);
  if (!orderId) throw new Error(errText(created, "Failed to save order"));
  progress("Recording payment…");
  const done = await completePOSOrder({ orderId, method, reference: reference ?? null });
  if (!done?.success) throw new Error(errText(done, "Failed to complete order"));
  const order = done.data && typeof done.data === "object" ? (done.data as PosOrderDoc) : (stored as PosOrderDoc);
  return { orderId, invoiceNo, order };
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
  /** The stored order: the receipt shows its figures, never the cart's own sums. */
  order?: PosOrderDoc;
  method: PayMethod;
  paidAmount?: number;
  cardReference?: string;
  paynowNumber?: string;
  cashierName: string;
  fiscal?: ReceiptFiscal;
}

export function saleReceipt(i: ReceiptInputs): PosReceipt {
  const cartFigures = cartTotals(i.cart, i.taxEnabled);
  const t = i.order ? orderFigures(i.order) : { subtotal: cartFigures.subtotal, tax: cartFigures.tax, total: cartFigures.total };
  const stored = i.order ? orderLineTotals(i.order) : [];
  const payment: ReceiptPayment = { method: i.method };
  if (i.method === "cash" && typeof i.paidAmount === "number") payment.paidAmount = i.paidAmount;
  if (i.cardReference) payment.reference = payment.cardReference = i.cardReference;
  if (i.paynowNumber) payment.paynowNumber = payment.ecocashNumber = i.paynowNumber;
  const invoice = i.fiscal && typeof i.fiscal.invoiceNo === "string" ? i.fiscal.invoiceNo : undefined;
  return {
    id: invoice || localReceiptId(),
    date: new Date().toISOString(),
    cashierName: i.cashierName,
    entries: cartLines(i.cart).map((e, n) => ({
      item: { id: e.item.id, name: e.item.name, price: e.item.price },
      qty: e.qty,
      lineTotal: stored[n] ?? cartFigures.lines[n].amount,
    })),
    ...t,
    payment,
    ...(i.fiscal ? { fiscal: i.fiscal } : {}),
  };
}
